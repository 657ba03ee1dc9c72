#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "codec/described.hpp"
#include "records/command_payload.hpp"
#include "records/payload_layouts.hpp"

namespace stagegen {

// One step of a flow: a six-byte header and the payload that the command
// number's layout selects. The payload always matches the number: it is made
// with the number and only ever replaced together with it.
class Command {
 public:
  using Number = std::int8_t;

  // Number 0, which has no layout: the header alone.
  Command() = default;
  // A fresh payload (image all zero, no text) of the number's layout, or
  // none for a number without one.
  explicit Command(Number number) { selectNumber(number); }

  std::int32_t headValue = 0;
  std::uint8_t headByte = 0;

  // A stored byte of 0x80 or more is a negative number, which has no layout.
  Number number() const noexcept { return number_; }
  // Takes `number` with a fresh payload of its layout, or none.
  void selectNumber(Number number) {
    number_ = number;
    if (const PayloadLayout* const layout = payloadLayoutFor(number)) {
      payload_.emplace(*layout);
    } else {
      payload_.reset();
    }
  }

  // The payload, or nullptr when the number has no layout.
  CommandPayload* payload() noexcept { return payload_ ? &*payload_ : nullptr; }
  const CommandPayload* payload() const noexcept { return payload_ ? &*payload_ : nullptr; }

  template <class Visit>
  bool visitPayload(Visit&& visit) {
    return payload_ && (visit(*payload_), true);
  }
  template <class Visit>
  bool visitPayload(Visit&& visit) const {
    return payload_ && (visit(*payload_), true);
  }

  // Reported once for every command read or written whose number has no
  // layout; nothing more than the header is stored for it.
  static constexpr std::string_view unsupportedNumberNotice = "非対応のコマンド番号が指定されました。\n";

  friend bool operator==(const Command&, const Command&) = default;

 private:
  Number number_ = 0;
  std::optional<CommandPayload> payload_;
};

template <class Io, RecordOf<Command> C>
void describe(Io& io, C& command) {
  io.field("headValue", command.headValue);
  io.field("headByte", command.headByte);
  io.selected("commandNumber", command);
}

}  // namespace stagegen
