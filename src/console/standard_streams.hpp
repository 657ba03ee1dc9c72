#pragma once

namespace stagegen {

// Opens the null device as standard input, output or error where the
// process was started without it (descriptor 0, 1 or 2 closed; on Windows a
// missing standard handle as well), so that no file the process opens takes
// a standard stream's place and receives what is written there. Whether all
// three are open afterwards.
bool keepStandardStreamsOpen();

}  // namespace stagegen
