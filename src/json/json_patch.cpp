/*
 * Reads a JSON Patch into steps and carries out single changes on a JsonValue tree. jsonPatchSteps
 * checks the whole patch before it returns, so a mistake in the last operation is refused before
 * the caller has any step. jsonValueAt and changeJsonValue follow a path's tokens through
 * partNamed. A path that leads nowhere is not thrown as an error there, but given back as the
 * index of the token that failed.
 */
#include "json/json_patch.hpp"

#include <algorithm>
#include <array>
#include <iterator>

#include "codec/input_error.hpp"
#include "json/json_path.hpp"

namespace stagegen {
namespace {

struct OpName {
  JsonPatchOp op;
  std::string_view name;
};
constexpr std::array opNames{
    OpName{JsonPatchOp::add, "add"},   OpName{JsonPatchOp::remove, "remove"}, OpName{JsonPatchOp::replace, "replace"},
    OpName{JsonPatchOp::move, "move"}, OpName{JsonPatchOp::copy, "copy"},     OpName{JsonPatchOp::test, "test"},
};

// Never returns, which is why callers use a pointer or optional right behind the test that may
// call this.
[[noreturn]] void refuse(const std::string& fileName, const std::string& path, const std::string& problem) {
  throw InputError::inFile(fileName, path + ": " + problem, ErrorKind::jsonEntry);
}

// `place` is the operation's own path in the patch, such as /3. A missing key is refused at that
// place, a bad pointer at the key itself, such as /3/path.
std::vector<std::string> pointerMember(const JsonValue& operation, const char* key, const std::string& fileName,
                                       const std::string& place) {
  const JsonValue* const text = operation.find(key);
  if (text == nullptr) {
    refuse(fileName, place, "キー \"" + std::string(key) + "\" がありません");
  }
  if (!text->isString()) {
    refuse(fileName, place + "/" + key, "JSON ポインターの文字列でなければなりません");
  }
  std::optional<std::vector<std::string>> tokens = jsonPointerTokens(text->string());
  if (!tokens) {
    refuse(fileName, place + "/" + key,
           "JSON ポインターは空か \"/\" で始まり、\"~\" の後は 0 か 1 でなければなりません");
  }
  return std::move(*tokens);
}

// The element or member of `container` that `token` names, or null.
template <class Value>
Value* partNamed(Value& container, const std::string& token) {
  if (container.isObject()) {
    return container.find(token);
  }
  if (container.isArray()) {
    const std::optional<std::size_t> index = jsonArrayIndex(token);
    // An index equal to the size names no element and gives null, as does a scalar container.
    // Adding behind the last element is therefore handled by changeJsonValue itself.
    if (index && *index < container.elements().size()) {
      return &container.elements()[*index];
    }
  }
  return nullptr;
}

}  // namespace

std::string_view jsonPatchOpName(JsonPatchOp op) {
  for (const OpName& entry : opNames) {
    if (entry.op == op) {
      return entry.name;
    }
  }
  // Only for a value that is not in the table.
  return {};
}

std::vector<JsonPatchStep> jsonPatchSteps(const JsonValue& patch, const std::string& fileName) {
  if (!patch.isArray()) {
    refuse(fileName, "/", "JSON Patch は操作 (オブジェクト) の配列でなければなりません");
  }
  std::vector<JsonPatchStep> steps;
  for (std::size_t index = 0; index < patch.elements().size(); ++index) {
    const JsonValue& operation = patch.elements()[index];
    std::string place = "/";
    place += std::to_string(index);
    if (!operation.isObject()) {
      refuse(fileName, place, "操作はオブジェクトでなければなりません");
    }
    const JsonValue* const op = operation.find("op");
    if (op == nullptr) {
      refuse(fileName, place, "キー \"op\" がありません");
    }
    JsonPatchStep step;
    // An `op` that is not a string matches no entry, so it gets the same message as an unknown
    // name.
    const auto named = std::find_if(opNames.begin(), opNames.end(),
                                    [&](const OpName& entry) { return op->isString() && entry.name == op->string(); });
    if (named == opNames.end()) {
      refuse(fileName, place + "/op", "add、remove、replace、move、copy、test のどれかでなければなりません");
    }
    step.op = named->op;
    step.path = pointerMember(operation, "path", fileName, place);
    if (step.op == JsonPatchOp::move || step.op == JsonPatchOp::copy) {
      step.from = pointerMember(operation, "from", fileName, place);
    }
    // Other keys are not looked at: a `value` in a remove, move or copy is ignored.
    if (step.op == JsonPatchOp::add || step.op == JsonPatchOp::replace || step.op == JsonPatchOp::test) {
      const JsonValue* const value = operation.find("value");
      // Null here means that the key is missing. A JSON null is a value like the others and
      // passes.
      if (value == nullptr) {
        refuse(fileName, place, "キー \"value\" がありません");
      }
      step.value = *value;
    }
    steps.push_back(std::move(step));
  }
  return steps;
}

// With no tokens the result is the root. `reached` may be null; otherwise it gets the index of the
// first token that names nothing, or the number of tokens on success. For the tokens a, b, c in
// {"a":{}} it is 1.
const JsonValue* jsonValueAt(const JsonValue& root, std::span<const std::string> tokens, std::size_t* reached) {
  const JsonValue* value = &root;
  for (std::size_t index = 0; index < tokens.size(); ++index) {
    value = partNamed(*value, tokens[index]);
    if (value == nullptr) {
      if (reached != nullptr) {
        *reached = index;
      }
      return nullptr;
    }
  }
  if (reached != nullptr) {
    *reached = tokens.size();
  }
  return value;
}

// Gives nothing on success, or else the index of the token that failed, with the tree unchanged,
// since the walk to the container only reads. An operation other than add and remove acts as a
// replace, and remove ignores `value`.
std::optional<std::size_t> changeJsonValue(JsonValue& root, std::span<const std::string> tokens, JsonPatchOp op,
                                           const JsonValue& value) {
  if (tokens.empty()) {
    // The root has no container to be taken out of. The 0 reports the failure, although there is
    // no token 0.
    if (op == JsonPatchOp::remove) {
      return 0;
    }
    root = value;
    return std::nullopt;
  }
  std::size_t reached = 0;
  JsonValue* container = &root;
  // Stops one token early, at the container of the part to change, as adding and erasing are done
  // on the container.
  for (; reached + 1 < tokens.size() && container != nullptr; ++reached) {
    container = partNamed(*container, tokens[reached]);
  }
  if (container == nullptr) {
    // The loop has already counted past the token that failed. If the first of three tokens names
    // nothing, `reached` is 1 here and the result is 0.
    return reached - 1;
  }
  const std::string& last = tokens.back();
  const std::size_t atContainer = tokens.size() - 1;
  if (container->isObject()) {
    JsonValue::Object& members = container->members();
    const auto member =
        std::find_if(members.begin(), members.end(), [&](const JsonMember& entry) { return entry.key == last; });
    if (member == members.end()) {
      // Only add may make a new member, and it goes behind the others.
      if (op != JsonPatchOp::add) {
        return atContainer;
      }
      members.push_back(JsonMember{last, value});
    } else if (op == JsonPatchOp::remove) {
      members.erase(member);
    } else {
      // An add to a key that is there lands here too: the member keeps its position, and the key
      // is not held twice.
      member->value = value;
    }
    return std::nullopt;
  }
  if (!container->isArray()) {
    return atContainer;
  }
  JsonValue::Array& elements = container->elements();
  // For add, "-" stands for the place behind the last element.
  const std::optional<std::size_t> index =
      last == "-" && op == JsonPatchOp::add ? std::optional<std::size_t>(elements.size()) : jsonArrayIndex(last);
  // An add may also go behind the last element: with three elements it takes the indexes 0 to 3,
  // the other operations 0 to 2. This keeps end() away from erase and from the assignment below,
  // which need an element that exists.
  const std::size_t size = elements.size() + (op == JsonPatchOp::add ? 1 : 0);
  if (!index || *index >= size) {
    return atContainer;
  }
  const auto at = elements.begin() + static_cast<std::ptrdiff_t>(*index);
  if (op == JsonPatchOp::add) {
    elements.insert(at, value);
  } else if (op == JsonPatchOp::remove) {
    elements.erase(at);
  } else {
    *at = value;
  }
  return std::nullopt;
}

}  // namespace stagegen
