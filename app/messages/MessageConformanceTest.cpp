// Every generated class, through the registry: the family's operations
// agree with each other on a message with every field set.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/messages/KBBMetricUtility.h"
#include "app/messages/MessageRegistry.h"
#include "app/messages/MessageTestSupport.h"

namespace {

std::vector<std::string> classNames() {
  std::vector<std::string> out;
  for (const PBCodableClass* c : MessageRegistry::allClasses()) out.emplace_back(c->name);
  return out;
}

std::set<std::string> keysOf(const core::Dictionary& d) {
  std::set<std::string> out;
  for (const auto& [k, v] : d) out.insert(k);
  return out;
}

class MessageConformanceTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    messageClass_ = MessageRegistry::classNamed(GetParam());
    ASSERT_NE(messageClass_, nullptr);
    fields_ = &declaredFieldsForTest(GetParam());
  }

  std::shared_ptr<PBCodable> filled() const {
    auto m = messageClass_->create();
    EXPECT_TRUE(fillForTest(*m));
    return m;
  }

  const PBCodableClass* messageClass_ = nullptr;
  const std::vector<FieldForTest>* fields_ = nullptr;
};

TEST_P(MessageConformanceTest, WrittenAndReadBackIsEqual) {
  const auto m = filled();
  EXPECT_EQ(m->className(), GetParam());
  const core::Data bytes = m->data();
  const auto back = messageClass_->fromData(bytes);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->isEqual(*m));
  EXPECT_TRUE(m->isEqual(*back));
  EXPECT_EQ(back->hash(), m->hash());
  EXPECT_EQ(back->data(), bytes);
  EXPECT_EQ(back->dictionaryRepresentation(), m->dictionaryRepresentation());
}

// data() writes into one buffer sized by byteSize(): the count must be exact
// and the bytes those of a writer that grows as it goes.
TEST_P(MessageConformanceTest, ByteSizeCountsWhatWriteToWrites) {
  for (const auto& m : {filled(), messageClass_->create()}) {
    PBDataWriter growing;
    m->writeTo(growing);
    EXPECT_EQ(m->byteSize(), growing.size());
    EXPECT_EQ(m->data(), growing.data());
  }
}

// byteSize() remembers the sizes it counts for the writer that follows; a
// message changed after it was encoded must be counted and written anew,
// down to its submessages and packed runs.
TEST_P(MessageConformanceTest, EncodedAgainAfterAChangeGivesTheNewBytes) {
  const auto m = messageClass_->create();
  EXPECT_EQ(m->data(), core::Data{});
  ASSERT_TRUE(fillForTest(*m));
  EXPECT_EQ(m->data(), filled()->data());

  // Merging a filled message in grows the repeated fields, those of the
  // submessages included, in place.
  m->byteSize();
  m->mergeFrom(*filled());
  const core::Data grown = m->data();
  EXPECT_EQ(grown, m->copyCodable()->data());
  PBDataWriter writer;
  m->writeTo(writer);
  EXPECT_EQ(writer.data(), grown);
  const auto back = messageClass_->fromData(grown);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->isEqual(*m));
}

TEST_P(MessageConformanceTest, CopiesAreEqualAndHashAlike) {
  const auto m = filled();
  const auto copy = m->copyCodable();
  EXPECT_TRUE(copy->isEqual(*m));
  EXPECT_EQ(copy->hash(), m->hash());
  EXPECT_EQ(copy->data(), m->data());

  // copyTo and mergeFrom into an empty message give the same fields.
  auto target = messageClass_->create();
  m->copyTo(*target);
  EXPECT_TRUE(target->isEqual(*m));
  auto merged = messageClass_->create();
  merged->mergeFrom(*m);
  EXPECT_TRUE(merged->isEqual(*m));
  EXPECT_EQ(merged->hash(), m->hash());

  // An empty message equals only empty ones.
  auto empty = messageClass_->create();
  EXPECT_TRUE(empty->isEqual(*messageClass_->create()));
  EXPECT_EQ(empty->hash(), messageClass_->create()->hash());
  if (!fields_->empty()) {
    EXPECT_FALSE(empty->isEqual(*m));
  }
}

TEST_P(MessageConformanceTest, AppliedToItselfNothingChanges) {
  const auto m = filled();
  const core::Data before = m->data();
  const auto copy = m->copyCodable();
  m->copyTo(*m);
  m->mergeFrom(*m);
  EXPECT_TRUE(m->isEqual(*copy));
  EXPECT_EQ(m->data(), before);
}

TEST_P(MessageConformanceTest, DictionaryHoldsTheDeclaredKeysOfPresentFields) {
  std::set<std::string> all;
  std::set<std::string> repeatedScalars;
  for (const FieldForTest& f : *fields_) {
    all.emplace(f.key);
    if (f.repeatedScalar) repeatedScalars.emplace(f.key);
    // No declared field could ever be read: its number would be taken for
    // a metric ID.
    EXPECT_FALSE(KBBMetricUtility::isValidMetricIdTag(core::Number::fromUInt32(f.number))) << f.key;
  }
  EXPECT_EQ(keysOf(filled()->dictionaryRepresentation()), all);
  EXPECT_EQ(keysOf(messageClass_->create()->dictionaryRepresentation()), repeatedScalars);

  const auto m = filled();
  const std::string description = m->description();
  EXPECT_EQ(description, m->baseDescription() + " " +
                             core::description(core::Value(m->dictionaryRepresentation())));
  EXPECT_EQ(m->baseDescription().rfind("<" + GetParam() + ": 0x", 0), 0u);
}

TEST_P(MessageConformanceTest, EmptyAndCutPayloads) {
  const auto empty = messageClass_->fromData(core::Data{});
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(empty->isEqual(*messageClass_->create()));

  // Every cut of a filled message's bytes reads without harm; a cut inside
  // a value fails, and then there is no message.
  const core::Data bytes = filled()->data();
  for (std::size_t n = 0; n < bytes.size(); n += 1 + bytes.size() / 64) {
    const core::Data cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    auto m = messageClass_->create();
    PBDataReader reader(cut);
    const bool ok = m->readFrom(reader);
    EXPECT_EQ(messageClass_->fromData(cut) != nullptr, ok);
    m->dictionaryRepresentation();
  }
}

INSTANTIATE_TEST_SUITE_P(AllClasses, MessageConformanceTest, ::testing::ValuesIn(classNames()),
                         [](const auto& info) { return info.param; });

TEST(MessageRegistryTest, NamesEveryClassOnce) {
  const auto classes = MessageRegistry::allClasses();
  ASSERT_FALSE(classes.empty());
  for (std::size_t i = 1; i < classes.size(); ++i)
    EXPECT_LT(classes[i - 1]->name, classes[i]->name);
  EXPECT_EQ(MessageRegistry::classNamed("KCellularLteSelReselCellInfo")->name,
            "KCellularLteSelReselCellInfo");
  EXPECT_EQ(MessageRegistry::classNamed("NoSuchClass"), nullptr);
  for (const PBCodableClass* c : classes) EXPECT_EQ(c->create()->className(), c->name);
}

}  // namespace
