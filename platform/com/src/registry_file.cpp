// The registry's text form.
#include "registry_file.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <utility>

namespace vomcom::detail {
namespace {

constexpr std::string_view kRoot = "HKEY_CLASSES_ROOT";

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

std::string Quote(std::string_view s) {
  std::string r = "\"";
  for (char c : s) {
    if (c == '\\' || c == '"') r += '\\';
    r += c;
  }
  r += '"';
  return r;
}

// A quoted string at s[pos]; pos moves past it.
bool Unquote(std::string_view s, size_t* pos, std::string* out) {
  if (*pos >= s.size() || s[*pos] != '"') return false;
  out->clear();
  for (size_t i = *pos + 1; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      out->push_back(s[++i]);
    } else if (s[i] == '"') {
      *pos = i + 1;
      return true;
    } else {
      out->push_back(s[i]);
    }
  }
  return false;
}

}  // namespace

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

std::string NormalizeKey(std::string_view key) {
  std::string_view k = key;
  if (StartsWithNoCase(k, kRoot) && (k.size() == kRoot.size() || k[kRoot.size()] == '\\'))
    k.remove_prefix(kRoot.size());
  std::string out;
  for (char c : k) {
    if (c == '\r' || c == '\n' || c == '[' || c == ']') return {};
    if (c == '/' ) c = '\\';
    if (c == '\\' && (out.empty() || out.back() == '\\')) continue;
    out.push_back(c);
  }
  while (!out.empty() && out.back() == '\\') out.pop_back();
  if (static_cast<size_t>(std::count(out.begin(), out.end(), '\\')) >= kMaxKeyDepth) return {};
  return out;
}

void RegistryFile::Parse(std::string_view text) {
  keys_.clear();
  index_.clear();
  unread_.clear();
  top_.clear();
  Key* current = nullptr;
  std::string* unread = nullptr;  // the section under way names no key
  std::string kept;   // lines kept since the section's last value, not yet placed
  size_t blanks = 0;  // empty lines since the last line of any other kind
  bool first = true;  // the REGEDIT4 line is the first line that is not empty
  // Each value read so far, by its key's index and its case-folded name: a later line of the
  // same name replaces it, however many values the key holds.
  std::unordered_map<Name, size_t, NameHash> values;
  // What stands after the section's last value stays after it, with the empty lines after it.
  const auto endSection = [&] {
    if (!unread && !kept.empty()) {
      for (; blanks > 0; --blanks) kept += "\r\n";
      (current ? current->below : top_) += kept;
    }
    kept.clear();
    blanks = 0;
  };
  size_t start = 0;
  while (start < text.size()) {  // the end of the last line ends the text
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) {
      ++blanks;
      continue;
    }
    if (std::exchange(first, false) && line == "REGEDIT4") {
      blanks = 0;
      continue;
    }
    if (line.front() == '[') {
      endSection();
      current = nullptr;
      unread = nullptr;
      if (line.size() > 1 && line.back() == ']') {
        std::string_view inner = line.substr(1, line.size() - 2);
        // A deletion ([-...]) names no key to keep: it stays as written.
        std::string path = !inner.empty() && inner[0] == '-' ? std::string() : NormalizeKey(inner);
        if (!path.empty()) {
          current = &Ensure(path);
          // A key's second section goes on after the lines kept at the end of its first; the
          // empty lines after them count again as empty lines read.
          kept = std::move(current->below);
          current->below.clear();
          for (; kept.size() >= 4 && kept.ends_with("\r\n\r\n"); ++blanks)
            kept.resize(kept.size() - 2);
          continue;
        }
      }
      unread = &unread_.emplace_back(Unread{keys_.size(), {}}).text;
    }
    if (unread) {
      unread->append(line);
      unread->append("\r\n");
      continue;
    }
    Value v;
    size_t pos = 0;
    bool read = current && line[0] != ';';
    if (read && line[0] == '@')
      pos = 1;
    else if (read)
      read = Unquote(line, &pos, &v.name);
    read = read && pos < line.size() && line[pos] == '=';
    if (read && ++pos < line.size() && line[pos] == '"') {
      read = Unquote(line, &pos, &v.data);
    } else if (read) {
      v.data = std::string(line.substr(pos));
      v.raw = true;
      read = v.data != "-";  // a value deletion: nothing to take, kept as written
    }
    if (!read) {
      for (; blanks > 0; --blanks) kept += "\r\n";
      kept.append(line);
      kept.append("\r\n");
      continue;
    }
    blanks = 0;
    const auto [at, added] = values.try_emplace(
        NameOf(static_cast<size_t>(current - keys_.data()), v.name), current->values.size());
    if (added) {
      v.above = std::move(kept);
      kept.clear();
      current->values.push_back(std::move(v));
    } else {
      // The line it replaces is gone, and what was kept before it stays in its place; what
      // was kept since stays before the next line.
      Value& earlier = current->values[at->second];
      v.above = std::move(earlier.above);
      earlier = std::move(v);
    }
  }
  // Kept lines at the end of the text end with an empty line, as the writer ends a section.
  if (!unread && !kept.empty()) blanks = std::max<size_t>(blanks, 1);
  endSection();
}

std::string RegistryFile::Format() const {
  std::string out = "REGEDIT4\r\n";
  out += top_.empty() ? std::string("\r\n") : top_;
  auto unread = unread_.begin();
  const auto writeUnreadBefore = [&](size_t at) {
    for (; unread != unread_.end() && unread->at <= at; ++unread) out += unread->text + "\r\n";
  };
  for (size_t i = 0; i < keys_.size(); ++i) {
    writeUnreadBefore(i);
    const Key& k = keys_[i];
    // A key without values that the next key is directly below is made again, in its place,
    // when that key's section is read: its own section would repeat its path once more, for
    // every level of a deep key. A section that names no key between the two keeps it.
    if (k.values.empty() && k.below.empty() && i + 1 < keys_.size() &&
        keys_[i + 1].parent == i && (unread == unread_.end() || unread->at > i + 1))
      continue;
    out += "[";
    out += kRoot;
    out += "\\" + PathOf(i) + "]\r\n";
    for (const Value& v : k.values) {
      out += v.above;
      out += v.name.empty() ? std::string("@") : Quote(v.name);
      out += "=";
      out += v.raw ? v.data : Quote(v.data);
      out += "\r\n";
    }
    // Kept lines at the end of a section bring the empty lines that stood after them.
    out += k.below.empty() ? std::string("\r\n") : k.below;
  }
  writeUnreadBefore(kTop);
  // The text ends with an empty line, as a reader of it leaves the lines kept at its end: a
  // section that ended in kept lines right above another one may come last once written.
  if (!out.ends_with("\r\n\r\n")) out += "\r\n";
  return out;
}

std::string FoldCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = Lower(c);
  return out;
}

RegistryFile::Name RegistryFile::NameOf(size_t parent, std::string_view name) {
  return Name{parent, FoldCase(name)};
}

size_t RegistryFile::NameHash::operator()(const Name& n) const noexcept {
  return std::hash<std::string>{}(n.folded) * 31 + n.parent;
}

size_t RegistryFile::IndexOf(std::string_view path) const {
  if (path.empty()) return kTop;
  size_t at = kTop;
  for (size_t start = 0;;) {
    const size_t sep = path.find('\\', start);
    const auto it = index_.find(NameOf(at, path.substr(start, sep - start)));
    if (it == index_.end()) return kTop;
    at = it->second;
    if (sep == std::string_view::npos) return at;
    start = sep + 1;
  }
}

std::string RegistryFile::PathOf(size_t index) const {
  std::vector<size_t> down;  // from the key up to the top
  for (size_t at = index; at != kTop; at = keys_[at].parent) down.push_back(at);
  std::string path;
  for (auto it = down.rbegin(); it != down.rend(); ++it) {
    if (!path.empty()) path += '\\';
    path += keys_[*it].name;
  }
  return path;
}

RegistryFile::Key* RegistryFile::Find(std::string_view path) {
  const size_t at = IndexOf(path);
  return at == kTop ? nullptr : &keys_[at];
}

const RegistryFile::Key* RegistryFile::Find(std::string_view path) const {
  const size_t at = IndexOf(path);
  return at == kTop ? nullptr : &keys_[at];
}

RegistryFile::Key& RegistryFile::Ensure(std::string_view path) {
  // Each key on the way down, from the top.
  size_t at = kTop;
  for (size_t start = 0;;) {
    const size_t sep = path.find('\\', start);
    const std::string_view name = path.substr(start, sep - start);
    Name indexed = NameOf(at, name);
    const auto it = index_.find(indexed);
    if (it != index_.end()) {
      at = it->second;
    } else {
      keys_.push_back(Key{std::string(name), at, {}, {}});
      at = keys_.size() - 1;
      index_.emplace(std::move(indexed), at);
    }
    if (sep == std::string_view::npos) return keys_[at];
    start = sep + 1;
  }
}

bool RegistryFile::DeleteTree(std::string_view path) {
  const size_t top = IndexOf(path);
  if (top == kTop) return false;
  // A key comes after the key above it: one pass from the top of the tree finds the keys
  // below, and moves those kept into the places freed.
  std::vector<size_t> moved(keys_.size(), kTop);  // each key's new index; kTop: removed
  size_t kept = top;
  for (size_t i = top + 1; i < keys_.size(); ++i) {
    Key& k = keys_[i];
    if (k.parent != kTop && k.parent >= top && (k.parent == top || moved[k.parent] == kTop))
      continue;
    if (k.parent != kTop && k.parent > top) k.parent = moved[k.parent];
    moved[i] = kept;
    keys_[kept++] = std::move(k);
  }
  keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(kept), keys_.end());
  // A section that names no key stays before the first key kept of those it stood before.
  size_t old = top + 1, at = top;  // at: the new place of the key after the last kept before old
  for (Unread& u : unread_) {
    if (u.at <= top) continue;
    for (; old < u.at; ++old)
      if (moved[old] != kTop) at = moved[old] + 1;
    u.at = at;
  }
  index_.clear();
  for (size_t i = 0; i < keys_.size(); ++i)
    index_.emplace(NameOf(keys_[i].parent, keys_[i].name), i);
  return true;
}

std::vector<std::string_view> RegistryFile::Subkeys(std::string_view path) const {
  std::vector<std::string_view> names;
  const size_t at = IndexOf(path);
  if (at == kTop) return names;
  for (size_t i = at + 1; i < keys_.size(); ++i)
    if (keys_[i].parent == at) names.push_back(keys_[i].name);
  return names;
}

void RegistryFile::SetValue(Key& key, std::string_view name, std::string_view data) {
  for (Value& v : key.values) {
    if (EqualsNoCase(v.name, name)) {
      v.data = std::string(data);
      v.raw = false;
      return;
    }
  }
  key.values.push_back({std::string(name), std::string(data), false, {}});
}

const RegistryFile::Value* RegistryFile::FindValue(const Key& key, std::string_view name) {
  for (const Value& v : key.values)
    if (EqualsNoCase(v.name, name)) return &v;
  return nullptr;
}

}  // namespace vomcom::detail
