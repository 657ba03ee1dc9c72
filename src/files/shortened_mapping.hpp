#pragma once

#include <string_view>

namespace stagegen {

// A mapped input file that another program shortens while a run reads it
// (an editor saving it, say) takes the mapped pages behind its new end away;
// reading one of them raises SIGBUS, which would end the run without a word.
// From this call on such a signal prints inputChangedMessage on standard
// error in the tools' way and ends the run with ExitStatus::missingInput, as
// an input that cannot be read does. The result is not touched: its
// temporary file has no name, or is removed. POSIX only; the name is that of
// the file mapped last.
void reportShortenedMapping(std::string_view displayName);

}  // namespace stagegen
