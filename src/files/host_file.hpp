#pragma once

// The host's files as a whole: names, inputs read or mapped, and results
// replaced atomically.
#include "files/atomic_replace.hpp"
#include "files/file_names.hpp"
#include "files/input_file.hpp"
#include "files/mapped_input.hpp"
