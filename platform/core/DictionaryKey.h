/*
 * Stores a short text in the object's own 32 bytes and a longer one in a heap buffer that the key
 * owns. The last byte tells the two apart: it holds the size, 0 to 30, or kHeapTag. Constructors
 * fill the bytes through assign, readers go through data() and size(), which look at the tag
 * first, and moves and swaps carry the raw bytes over with the ownership in them. Comparison,
 * order and hash work on the view, so the form of storage does not affect them.
 */
#pragma once
// The key of a dictionary entry: a text like std::string, but one that holds
// up to 30 bytes in place. The keys of the app's dictionaries are field names,
// many of them longer than std::string keeps in place, and a message's
// dictionary holds dozens of them: with this key they allocate nothing.

#include <compare>
#include <cstddef>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

namespace core {

class DictionaryKey {
 public:
  static constexpr std::size_t kInlineCapacity = 30;

  DictionaryKey() { setInline(0); }
  DictionaryKey(std::string_view text) { assign(text.data(), text.size()); }
  // The text must not be null and ends at its first zero byte; the forms that take a size or a
  // string keep zero bytes inside.
  DictionaryKey(const char* text) : DictionaryKey(std::string_view(text)) {}
  DictionaryKey(const char* text, std::size_t size) { assign(text, size); }
  DictionaryKey(const std::string& text) : DictionaryKey(std::string_view(text)) {}
  DictionaryKey(const DictionaryKey& other) { assign(other.data(), other.size()); }
  // Takes the bytes as they are, heap pointer included. The other key must then become empty, or
  // both destructors would free the same buffer.
  DictionaryKey(DictionaryKey&& other) noexcept {
    std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    other.setInline(0);
  }
  DictionaryKey& operator=(const DictionaryKey& other) {
    if (this != &other) {
      // The copy is made before this key changes, so a failed allocation leaves the old text in
      // place. The old buffer goes with the copy.
      DictionaryKey copy(other);
      swap(copy);
    }
    return *this;
  }
  DictionaryKey& operator=(DictionaryKey&& other) noexcept {
    // The old text ends up in taken and is freed there. Moving a key onto itself keeps its text:
    // taken empties it and the swap gives it back.
    DictionaryKey taken(std::move(other));
    swap(taken);
    return *this;
  }
  ~DictionaryKey() {
    if (onHeap()) delete[] heap_.text;
  }

  // For a text in place this points into the key itself, so pointers and views end with the key
  // and do not follow a move or swap.
  const char* data() const { return onHeap() ? heap_.text : bytes_; }
  const char* c_str() const { return data(); }
  std::size_t size() const { return onHeap() ? heap_.size : tag(); }
  std::size_t length() const { return size(); }
  bool empty() const { return size() == 0; }
  const char* begin() const { return data(); }
  const char* end() const { return data() + size(); }
  char operator[](std::size_t at) const { return data()[at]; }

  std::string_view view() const { return {data(), size()}; }
  std::string str() const { return std::string(view()); }
  operator std::string_view() const { return view(); }
  operator std::string() const { return str(); }

  bool starts_with(std::string_view prefix) const { return view().starts_with(prefix); }
  bool ends_with(std::string_view suffix) const { return view().ends_with(suffix); }
  std::size_t find(std::string_view part, std::size_t from = 0) const {
    return view().find(part, from);
  }
  // Throws std::out_of_range when from lies beyond the size, as std::string_view does.
  std::string substr(std::size_t from, std::size_t count = std::string::npos) const {
    return std::string(view().substr(from, count));
  }
  int compare(std::string_view other) const { return view().compare(other); }

  // Plain bytes suffice, as the key holds no pointer into itself, and the tag travels with them.
  void swap(DictionaryKey& other) noexcept {
    char held[sizeof bytes_];
    std::memcpy(held, bytes_, sizeof bytes_);
    std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    std::memcpy(other.bytes_, held, sizeof bytes_);
  }

  friend bool operator==(const DictionaryKey& a, const DictionaryKey& b) {
    return a.view() == b.view();
  }
  friend bool operator==(const DictionaryKey& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const DictionaryKey& a, const std::string& b) { return a.view() == b; }
  friend bool operator==(const DictionaryKey& a, const char* b) { return a.view() == b; }
  // Bytes compare as unsigned values, so "\xff" comes after "b", and a text comes after its own
  // prefix.
  friend std::strong_ordering operator<=>(const DictionaryKey& a, const DictionaryKey& b) {
    return a.view() <=> b.view();
  }
  friend std::strong_ordering operator<=>(const DictionaryKey& a, std::string_view b) {
    return a.view() <=> b;
  }
  friend std::strong_ordering operator<=>(const DictionaryKey& a, const std::string& b) {
    return a.view() <=> std::string_view(b);
  }
  friend std::strong_ordering operator<=>(const DictionaryKey& a, const char* b) {
    return a.view() <=> std::string_view(b);
  }
  friend std::string operator+(const DictionaryKey& a, std::string_view b) {
    return a.str().append(b);
  }
  friend std::string operator+(std::string_view a, const DictionaryKey& b) {
    return std::string(a).append(b.view());
  }
  friend std::string operator+(const std::string& a, const DictionaryKey& b) {
    return std::string(a).append(b.view());
  }
  friend std::string operator+(const char* a, const DictionaryKey& b) {
    return std::string(a).append(b.view());
  }
  friend std::ostream& operator<<(std::ostream& out, const DictionaryKey& key) {
    return out << key.view();
  }

 private:
  static constexpr unsigned char kHeapTag = 0xFF;

  unsigned char tag() const { return static_cast<unsigned char>(bytes_[sizeof bytes_ - 1]); }
  bool onHeap() const { return tag() == kHeapTag; }
  // Leaves the text bytes alone and frees nothing. With 30 bytes the zero goes to index 30, just
  // before the tag at 31.
  void setInline(std::size_t size) {
    bytes_[size] = '\0';
    bytes_[sizeof bytes_ - 1] = static_cast<char>(size);
  }
  // For new keys: an earlier buffer would not be freed. A text of 31 bytes is the first to go to
  // the heap, in 32 bytes with its closing zero.
  void assign(const char* text, std::size_t size) {
    if (size <= kInlineCapacity) {
      // An empty view may have a null pointer, which memcpy must not get.
      if (size != 0) std::memcpy(bytes_, text, size);
      setInline(size);
      return;
    }
    char* held = new char[size + 1];
    std::memcpy(held, text, size);
    held[size] = '\0';
    heap_.text = held;
    heap_.size = size;
    bytes_[sizeof bytes_ - 1] = static_cast<char>(kHeapTag);
  }

  struct Heap {
    char* text;
    std::size_t size;
  };
  union {
    // One byte more than the capacity for the closing zero and one for the tag.
    char bytes_[kInlineCapacity + 2];
    Heap heap_;
  };
};

}  // namespace core

template <>
struct std::hash<core::DictionaryKey> {
  // Equal texts have equal hashes, as operator== requires, since both work on the view.
  std::size_t operator()(const core::DictionaryKey& key) const {
    return std::hash<std::string_view>()(key.view());
  }
};
