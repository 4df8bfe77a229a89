#include "host/scene/scene_text.h"

#include <set>
#include <utility>
#include <vector>

#include "host/scene/scene_error.h"

namespace fxhost {

namespace {
using nlohmann::json;

// Builds the document as it is read, keeping the path to the value being
// read so that a refusal names it. Each value is placed once where it
// belongs, so the time grows with the text and no more: nlohmann's parser
// with a callback looks through an object's whole parent each time the
// object ends, which takes minutes for a scene of many layers or keyframes.
class SceneBuilder : public nlohmann::json_sax<json> {
 public:
  json take() { return std::move(document_); }

  bool null() override { return place(nullptr); }
  bool boolean(bool value) override { return place(value); }
  bool number_integer(number_integer_t value) override { return place(value); }
  bool number_unsigned(number_unsigned_t value) override { return place(value); }
  bool number_float(number_float_t value, const string_t&) override { return place(value); }
  bool string(string_t& value) override { return place(std::move(value)); }
  bool binary(binary_t& value) override { return place(json::binary(std::move(value))); }

  bool start_object(std::size_t) override { return open(json::value_t::object, false); }
  bool key(string_t& name) override {
    Level& level = levels_.back();
    level.key = name;
    if (!level.keys.insert(name).second) throw SceneError(path(), "given twice");
    slot_ = &(*open_.back())[name];
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(json::value_t::array, true); }
  bool end_array() override { return close(); }

  bool parse_error(std::size_t position, const std::string& last_token,
                   const json::exception& error) override {
    const std::string what = error.what();
    if (error.id == 406)  // a number beyond a double's range
      throw SceneNumberOutOfRange(path(), "a number out of range: " + last_token);
    if (what.find("; expected end of input") != std::string::npos)
      throw SceneError("", "text after the document at byte " + std::to_string(position));
    // nlohmann's text, without its own prefix.
    const std::size_t at = what.find("syntax error");
    throw SceneError("",
                     "not a JSON document: " + (at == std::string::npos ? what : what.substr(at)));
  }

 private:
  // Where the reader is: an array and the index of its next element, or an
  // object, its keys so far and the last of them.
  struct Level {
    explicit Level(bool is_array) : array(is_array) {}
    bool array;
    std::size_t index = 0;
    std::string key;
    std::set<std::string> keys;
  };

  // The path of the value being read ("layers[2].name").
  std::string path() const {
    std::string text;
    for (const Level& level : levels_) {
      if (level.array)
        text += "[" + std::to_string(level.index) + "]";
      else
        text += (text.empty() ? "" : ".") + level.key;
    }
    return text;
  }

  // Puts a value where the reader is: the document, the array's next
  // element or the object's field just named.
  template <typename Value>
  json* put(Value&& value) {
    if (open_.empty()) {
      document_ = json(std::forward<Value>(value));
      return &document_;
    }
    json& parent = *open_.back();
    if (parent.is_array()) {
      parent.push_back(json(std::forward<Value>(value)));
      return &parent.back();
    }
    *slot_ = json(std::forward<Value>(value));
    return slot_;
  }

  template <typename Value>
  bool place(Value&& value) {
    put(std::forward<Value>(value));
    count_element();
    return true;
  }

  bool open(json::value_t type, bool is_array) {
    open_.push_back(put(type));
    levels_.emplace_back(is_array);
    return true;
  }

  bool close() {
    open_.pop_back();
    levels_.pop_back();
    count_element();
    return true;
  }

  // A finished value inside an array moves the array on.
  void count_element() {
    if (!levels_.empty() && levels_.back().array) ++levels_.back().index;
  }

  json document_;
  std::vector<json*> open_;  // the arrays and objects being read, outermost first
  std::vector<Level> levels_;
  json* slot_ = nullptr;  // the field of the innermost object just named
};
}  // namespace

json parse_scene_text(const std::string& text) {
  SceneBuilder builder;
  json::sax_parse(text, &builder);
  return builder.take();
}

}  // namespace fxhost
