#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "codec/described.hpp"
#include "codec/lists.hpp"
#include "codec/stored_form.hpp"
#include "codec/stored_outline.hpp"
#include "codec/walk.hpp"
#include "schema/kaitai_file.hpp"

namespace stagegen {

// The walk's mode that describes a record's stored form in Kaitai Struct: it
// walks the record's shape, each field becoming an attribute of its record's
// type in stored order, and each leaf outlining itself (StoredForm<T>::outline)
// as the attribute's type and size. Nested records, list elements and rows
// become types of their own, named by the field that first holds them; a
// list's or text's count is an attribute in front of it (num_<id>, len_<id>);
// a fixed array repeats its element; a number-selected payload is a switch on
// the number over every number that has one.
class KaitaiMode : public WalkModeDefaults {
 public:
  // The types are filled from `root` on.
  explicit KaitaiMode(KaitaiType& root) : root_(root) { targets_.push_back(&root_.seq); }

  // The types besides the root, each where it was first used.
  std::vector<KaitaiType> types() const { return {types_.begin(), types_.end()}; }

  // The root record's own type, so that it is never given a name of its own.
  template <class Record>
  void nameRoot() {
    typeNames_[&typeTag<Record>] = root_.name;
    takenNames_.insert(root_.name);
  }

  // The hooks of the walk.
  class FieldGuard {
   public:
    FieldGuard(KaitaiMode& mode, const char* name) : mode_(mode), previous_(mode.fieldName_) {
      mode_.fieldName_ = name;
    }
    ~FieldGuard() { mode_.fieldName_ = previous_; }
    FieldGuard(const FieldGuard&) = delete;
    FieldGuard& operator=(const FieldGuard&) = delete;

   private:
    KaitaiMode& mode_;
    const char* previous_;
  };
  FieldGuard enterField(const char* name) { return FieldGuard(*this, name); }

  template <class T, class WalkInto>
  void fieldValue(const char* name, T& value, WalkInto&& walkInto) {
    const std::string id = kaitaiId(name);
    describeValue(attributeNamed(id), id, value, walkInto);
  }
  template <class T>
  void leaf(const char* /*name*/, T& value) {
    StoredForm<std::remove_const_t<T>>::outline(*this, value);
  }

  template <class List, class Elements>
  void countedList(const char* /*label*/, const List& /*list*/, Elements&& elements) {
    const std::string id = kaitaiId(fieldName_);
    const std::string count = "num_" + id;
    pending_.push_back(attributeNamed(count));
    StoredCount<List>::outline(*this);
    KaitaiAttribute list = attributeNamed(id);
    list.repeatExpr = count + " > " + std::to_string(listCountBound_) + " ? " + count + " : 0";
    elements_.push_back(ElementPlace{std::move(list), singular(id)});
    elements(1);
    elements_.pop_back();
  }
  // The elements of a list are walked on a shape of their kind.
  template <class List>
  const auto& elementAt(const List& /*list*/, std::size_t /*index*/) {
    if constexpr (isHeldList<List>) {
      return shapeOf<typename decltype(List::elements)::value_type>();
    } else {
      return shapeOf<typename List::value_type>();
    }
  }
  template <class Rows>
  void beginRows(const Rows& rows) {
    const std::string id = kaitaiId(fieldName_);
    KaitaiAttribute table = attributeNamed(id);
    table.repeatExpr = std::to_string(rows.size());
    elements_.push_back(ElementPlace{std::move(table), id + "_row"});
  }
  void endRows() { elements_.pop_back(); }
  // Every element has the type of the first.
  template <class T, class WalkInto>
  void element(const char* /*label*/, T& value, WalkInto&& walkInto) {
    ElementPlace& place = elements_.back();
    if (place.described) {
      return;
    }
    place.described = true;
    describeValue(place.attribute, place.typeName, value, walkInto);
  }

  template <class T, class WalkInto>
  void selectingNumber(const char* name, T& number, WalkInto&& walkInto) {
    selector_ = kaitaiId(name);
    walkInto(number);
  }
  // The payload of every number, as a switch on the number; none is walked
  // after it.
  template <NumberSelected R>
  const R* selectPayload(const R& /*record*/, typename R::Number /*number*/) {
    using Number = typename R::Number;
    const std::string selector = selector_;
    KaitaiAttribute payload = attributeNamed(kaitaiId(selectedPayloadName));
    payload.switchOn = selector;
    for (std::int64_t number = std::numeric_limits<Number>::min(); number <= std::numeric_limits<Number>::max();
         ++number) {
      shapeOfNumber<R>(static_cast<Number>(number)).visitPayload([&](const auto& shape) {
        payload.cases.emplace_back(number, caseType(selector, number, shape));
      });
    }
    if (!payload.cases.empty()) {
      append(std::move(payload));
    }
    return nullptr;
  }

  // The calls of a leaf's outline (codec/stored_outline.hpp).
  void integer(std::size_t bytes, bool isSigned) {
    pending_.back().type = (isSigned ? "s" : "u") + std::to_string(bytes);
    finishPending();
  }
  void bytes(std::size_t size) {
    pending_.back().size = std::to_string(size);
    finishPending();
  }
  void counted(const CountedOutline& form) {
    KaitaiAttribute& text = pending_.back();
    if (!text.repeatExpr.empty()) {
      throw std::logic_error("a repeated counted field (" + text.id + ") needs a type of its own");
    }
    const std::string count = "len_" + text.id;
    KaitaiAttribute length = attributeNamed(count);
    length.type = integerType(form.countBytes);
    append(std::move(length));
    text.type = form.endsAtFirstZero ? "strz" : "str";
    text.size = count + " > " + std::to_string(form.mostWithoutAny) + " ? " + count + " : 0";
    finishPending();
  }
  void listCount(const CountedOutline& form) {
    listCountBound_ = form.mostWithoutAny;
    pending_.back().type = integerType(form.countBytes);
    finishPending();
  }
  template <class Parts>
  void image(int layoutNumber, std::size_t imageSize, Parts&& parts) {
    KaitaiAttribute attribute = std::move(pending_.back());
    pending_.pop_back();
    attribute.type = "layout_" + std::to_string(layoutNumber);
    if (takenNames_.insert(attribute.type).second) {
      defineType(attribute.type, [&] {
        unstored_.clear();
        parts();
        KaitaiType& type = types_.back();
        type.doc.push_back("Layout " + std::to_string(layoutNumber) + ": a " + std::to_string(imageSize) +
                           "-byte image (the dump's image), stored as the runs");
        type.doc.push_back("image_at_<offset> in offset order" + std::string(unstored_.empty() ? "." : ";"));
        for (std::size_t index = 0; index < unstored_.size(); ++index) {
          type.doc.push_back(unstored_[index] + (index + 1 < unstored_.size() ? ";" : "."));
        }
      });
    }
    append(std::move(attribute));
  }
  void imageRun(std::size_t offset, std::size_t size) {
    KaitaiAttribute run = attributeNamed("image_at_" + std::to_string(offset));
    run.size = std::to_string(size);
    append(std::move(run));
  }
  template <class Text>
  void imageText(const char* key, std::size_t offset, std::size_t size, Text&& text) {
    unstored_.push_back(bytesAt(offset, size) + (size == 1 ? " stands" : " stand") + " for the " + key +
                        " (00 in the image)");
    pending_.push_back(attributeNamed(kaitaiId(key)));
    text();
  }
  void imageGap(std::size_t offset, std::size_t size) {
    unstored_.push_back(bytesAt(offset, size) + (size == 1 ? " is" : " are") + " not stored (00 in the image)");
  }

 private:
  template <class T>
  static constexpr char typeTag = 0;

  // Where the elements of the list or rows being walked go.
  struct ElementPlace {
    KaitaiAttribute attribute;
    std::string typeName;  // for elements that are records
    bool described = false;
  };

  static KaitaiAttribute attributeNamed(std::string id) {
    KaitaiAttribute attribute;
    attribute.id = std::move(id);
    return attribute;
  }
  static std::string singular(const std::string& id) {
    return !id.empty() && id.back() == 's' ? id.substr(0, id.size() - 1) : id + "_element";
  }
  static std::string integerType(std::size_t bytes) { return "s" + std::to_string(bytes); }
  static std::string bytesAt(std::size_t offset, std::size_t size) {
    return size == 1 ? "byte " + std::to_string(offset)
                     : "bytes " + std::to_string(offset) + " to " + std::to_string(offset + size - 1);
  }

  template <class T, class WalkInto>
  void describeValue(KaitaiAttribute attribute, const std::string& typeName, T& value, WalkInto& walkInto) {
    using Plain = std::remove_const_t<T>;
    if constexpr (StoredLeaf<Plain>) {
      pending_.push_back(std::move(attribute));
      walkInto(value);
    } else if constexpr (isFixedArray<Plain>) {
      static_assert(std::tuple_size_v<Plain> > 0, "a fixed array holds elements");
      attribute.repeatExpr = std::to_string(value.size());
      describeValue(std::move(attribute), singular(typeName), value[0], walkInto);
    } else {
      attribute.type = typeOf<Plain>(typeName, [&] { walkInto(value); });
      append(std::move(attribute));
    }
  }

  // The name of a record's type, defined by walking into it when it is first used.
  template <class Record, class WalkInto>
  std::string typeOf(const std::string& preferredName, WalkInto&& walkInto) {
    const auto known = typeNames_.find(&typeTag<Record>);
    if (known != typeNames_.end()) {
      return known->second;
    }
    const std::string name = uniqueName(preferredName);
    typeNames_[&typeTag<Record>] = name;
    defineType(name, walkInto);
    return name;
  }
  // `preferred`, or with the name of the type that holds it in front.
  std::string uniqueName(const std::string& preferred) {
    std::string name = preferred;
    if (takenNames_.count(name) != 0) {
      name = (types_.empty() ? root_.name : currentTypeName()) + "_" + preferred;
    }
    for (int suffix = 2; takenNames_.count(name) != 0; ++suffix) {
      name = preferred + "_" + std::to_string(suffix);
    }
    takenNames_.insert(name);
    return name;
  }
  std::string currentTypeName() const {
    for (auto type = types_.rbegin(); type != types_.rend(); ++type) {
      if (&type->seq == targets_.back()) {
        return type->name;
      }
    }
    return root_.name;
  }
  template <class Fill>
  void defineType(const std::string& name, Fill&& fill) {
    types_.emplace_back();
    types_.back().name = name;
    targets_.push_back(&types_.back().seq);
    std::vector<KaitaiAttribute> outerPending = std::exchange(pending_, {});
    std::vector<ElementPlace> outerElements = std::exchange(elements_, {});
    fill();
    pending_ = std::move(outerPending);
    elements_ = std::move(outerElements);
    targets_.pop_back();
  }

  // The type of a payload: its own type when it is a record or stores
  // itself as one (a layout), otherwise a type that holds it alone.
  template <class Payload>
  std::string caseType(const std::string& selector, std::int64_t number, const Payload& shape) {
    std::vector<KaitaiAttribute> held;
    targets_.push_back(&held);
    Walk<KaitaiMode&> walk(*this);
    walk.field(selectedPayloadName, shape);
    targets_.pop_back();
    if (held.size() == 1 && held[0].size.empty() && held[0].repeatExpr.empty() &&
        takenNames_.count(held[0].type) != 0) {
      return held[0].type;
    }
    const std::string stem = selector.ends_with("_number") ? selector.substr(0, selector.size() - 7) : selector;
    const std::string name = uniqueName(stem + "_" + std::to_string(number));
    defineType(name, [&] { *targets_.back() = std::move(held); });
    return name;
  }

  void finishPending() {
    KaitaiAttribute attribute = std::move(pending_.back());
    pending_.pop_back();
    append(std::move(attribute));
  }
  void append(KaitaiAttribute attribute) { targets_.back()->push_back(std::move(attribute)); }

  KaitaiType& root_;
  std::deque<KaitaiType> types_;  // never moved, so that targets_ may point into them
  std::vector<std::vector<KaitaiAttribute>*> targets_;
  std::map<const void*, std::string> typeNames_;
  std::set<std::string> takenNames_;
  std::vector<KaitaiAttribute> pending_;  // the fields whose leaves are being outlined
  std::vector<ElementPlace> elements_;
  const char* fieldName_ = "";
  std::string selector_;
  std::int32_t listCountBound_ = 0;    // the largest count of no elements, as the list's count outlined it
  std::vector<std::string> unstored_;  // the image bytes of the layout being described that are not stored
};

}  // namespace stagegen
