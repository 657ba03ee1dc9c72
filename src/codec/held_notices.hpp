#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "codec/notices.hpp"

namespace stagegen {

// Notices that must come behind others which are still being met elsewhere:
// held, in their order, until release(), and passed straight on from then.
class HeldNotices {
 public:
  explicit HeldNotices(NoticeSink target) : target_(std::move(target)) {}
  HeldNotices(const HeldNotices&) = delete;
  HeldNotices& operator=(const HeldNotices&) = delete;

  // Valid for as long as this lives.
  NoticeSink sink() {
    return [this](std::string_view message) {
      if (released_) {
        report(target_, message);
      } else {
        held_.emplace_back(message);
      }
    };
  }

  void release() {
    released_ = true;
    std::vector<std::string> held = std::move(held_);
    held_.clear();
    for (const std::string& message : held) {
      report(target_, message);
    }
  }

 private:
  NoticeSink target_;
  std::vector<std::string> held_;
  bool released_ = false;
};

}  // namespace stagegen
