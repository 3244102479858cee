// Reads arbitrary bytes as every message class and checks that the family's
// operations agree on whatever was read.
//
// Input: "<ClassName>\n<payload>" for a class of that name, as the seeds are
// written; otherwise the first byte picks a class by its place in the
// registry and the rest is the payload.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "app/messages/MessageRegistry.h"
#include "platform/log/Sink.h"

namespace {

class DiscardingSink final : public oslog::Sink {
 public:
  void write(const oslog::Entry&) override {}
};

void check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    oslog::setSink(std::make_shared<DiscardingSink>());
    return true;
  }();
  static_cast<void>(quiet);
  if (size == 0) return 0;

  const auto classes = MessageRegistry::allClasses();
  const PBCodableClass* messageClass = nullptr;
  const std::string_view text(reinterpret_cast<const char*>(data), size < 64 ? size : 64);
  std::size_t start = 1;
  if (const std::size_t newline = text.find('\n'); newline != std::string_view::npos) {
    messageClass = MessageRegistry::classNamed(text.substr(0, newline));
    if (messageClass != nullptr) start = newline + 1;
  }
  if (messageClass == nullptr) messageClass = classes[data[0] % classes.size()];
  const core::Data payload(data + start, data + size);

  // What a read leaves behind, whether it failed or not, is a message.
  auto message = messageClass->create();
  PBDataReader reader(payload);
  const bool ok = message->readFrom(reader);
  check((messageClass->fromData(payload) != nullptr) == ok);
  message->dictionaryRepresentation();
  message->description();

  const core::Data written = message->data();
  const auto back = messageClass->fromData(written);
  check(back != nullptr);
  check(back->isEqual(*message) && message->isEqual(*back));
  check(back->hash() == message->hash());
  check(back->data() == written);
  check(back->dictionaryRepresentation() == message->dictionaryRepresentation());

  const auto copy = message->copyCodable();
  check(copy->isEqual(*message));
  message->mergeFrom(*message);
  message->copyTo(*message);
  check(copy->isEqual(*message));
  copy->mergeFrom(*back);
  copy->dictionaryRepresentation();
  return 0;
}
