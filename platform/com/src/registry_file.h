// The registry's text form: REGEDIT4-style sections of key paths and name=value lines, with
// what a person wrote between them (comments, lines the reader does not use) kept in its place.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vomcom::detail {

class RegistryFile {
 public:
  struct Value {
    std::string name;  // empty: the key's default value
    std::string data;  // a string's text, or the raw form of other types
    bool raw = false;  // data is written as it stands (dword:..., hex:...)
    std::string above;  // the kept lines right before the value's line, CRLF-ended
  };
  // A key holds its own name only: a path of many names is not kept once per level.
  struct Key {
    std::string name;  // as first written
    size_t parent;     // the key above, an index in Keys(); kTop right below HKEY_CLASSES_ROOT
    std::vector<Value> values;
    // The kept lines after the last value, up to the next section: with the empty lines
    // between them and after them, which the writer then puts in place of its own empty line.
    std::string below;
  };
  static constexpr size_t kTop = static_cast<size_t>(-1);

  // Reads the text. A line that is neither a section line nor a value the reader takes (a
  // comment, a line it cannot read, a value deletion "name"=-, a cut last line) is kept where it
  // stood: under the key whose section holds it, before the value that follows it, or at the top
  // before the first section; empty lines that come before such a line are kept with it. A
  // section line that names no key (no closing bracket, a key deeper than kMaxKeyDepth, a
  // deletion [-...]) and the lines under it belong to no key: they are kept as they stand,
  // between the keys read before them and those read after.
  void Parse(std::string_view text);
  // The text Parse reads back as the same keys, values and kept lines in the same order (and
  // formats again as the same text); a key without values or kept lines that the next key is
  // directly below, with no section that names no key between them, is not given a section of
  // its own.
  std::string Format() const;

  // A key is found through an index of its parent and its case-folded name: a look-up or a
  // change costs the length of its path, whatever the number of keys. A Key* lasts until the
  // next Ensure or DeleteTree.
  Key* Find(std::string_view path);
  const Key* Find(std::string_view path) const;
  // Creates the key (and the keys above it) when missing.
  Key& Ensure(std::string_view path);
  // Removes the key and every key below it, with the lines kept under them; false when there
  // was none. Sections that name no key stay.
  bool DeleteTree(std::string_view path);
  // The names of the keys directly below path, in file order.
  std::vector<std::string_view> Subkeys(std::string_view path) const;
  static void SetValue(Key& key, std::string_view name, std::string_view data);
  static const Value* FindValue(const Key& key, std::string_view name);
  const std::vector<Key>& Keys() const { return keys_; }
  // The path of the key of that index in Keys(), its names as first written.
  std::string PathOf(size_t index) const;

 private:
  struct Name {
    size_t parent;
    std::string folded;
    bool operator==(const Name&) const = default;
  };
  struct NameHash {
    size_t operator()(const Name& n) const noexcept;
  };
  static Name NameOf(size_t parent, std::string_view name);
  size_t IndexOf(std::string_view path) const;  // kTop when there is no such key

  std::vector<Key> keys_;  // in file order, each after the key above it
  std::unordered_map<Name, size_t, NameHash> index_;
  // A section that names no key, its lines CRLF-ended, written before the key of index `at`
  // (after the last key when there is none).
  struct Unread {
    size_t at;
    std::string text;
  };
  std::string top_;              // the kept lines before the first section
  std::vector<Unread> unread_;   // in file order: `at` never decreases
};

// The most names a key path holds; a deeper key is refused.
inline constexpr size_t kMaxKeyDepth = 512;

// "HKEY_CLASSES_ROOT\A\\B\" -> "A\B"; empty for an unusable path (one deeper than
// kMaxKeyDepth among them).
std::string NormalizeKey(std::string_view key);
bool EqualsNoCase(std::string_view a, std::string_view b);
std::string FoldCase(std::string_view s);  // ASCII letters in lower case

}  // namespace vomcom::detail
