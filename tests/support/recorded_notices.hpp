#pragma once

#include <string>
#include <string_view>

#include "codec/notices.hpp"

namespace stagegen::fixtures {

// Keeps every notice that the formats report, in order.
struct RecordedNotices {
  std::string text;

  NoticeSink sink() {
    return [this](std::string_view message) { text += message; };
  }
};

}  // namespace stagegen::fixtures
