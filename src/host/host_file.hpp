#pragma once

// The host's files as a whole: names, inputs read or mapped, and results
// replaced atomically.
#include "host/atomic_replace.hpp"
#include "host/file_names.hpp"
#include "host/input_file.hpp"
#include "host/mapped_input.hpp"
