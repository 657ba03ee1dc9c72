#pragma once

namespace stagegen {

// Makes the signals of failed output fail the write instead of ending the
// process: SIGPIPE (a pipe whose reader has gone) then fails it with EPIPE,
// SIGXFSZ (past the file size limit, `ulimit -f`) with EFBIG, and the run
// tells or drops the failure as it does any other. Windows has neither.
void ignoreOutputSignals();

}  // namespace stagegen
