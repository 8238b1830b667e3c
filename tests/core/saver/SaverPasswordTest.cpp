// When the saver asks for a password before closing, and what the answer does.
#include <gtest/gtest.h>

#include <vector>

#include "core/saver/SaverPassword.h"

namespace plume {
namespace {

struct Row {
  const char* name;
  std::optional<std::string> usePassword;  // registry value
  std::optional<std::optional<bool>> verifier;  // absent: no verify service at all
  bool allowed;
  bool wanted;  // the registry asks for a password: the cursor shows for the question
};

const Row kRows[] = {
    {"no value", std::nullopt, std::optional<bool>(false), true, false},
    {"value 0", std::string("0"), std::optional<bool>(false), true, false},
    {"value not a number", std::string("yes"), std::optional<bool>(false), true, false},
    {"empty value", std::string(""), std::optional<bool>(false), true, false},
    {"wanted, refused", std::string("1"), std::optional<bool>(false), false, true},
    {"wanted, accepted", std::string("1"), std::optional<bool>(true), true, true},
    {"wanted, no verifier on this platform", std::string("1"), std::optional<bool>(), true, true},
    {"wanted, no verify service", std::string("1"), std::nullopt, true, true},
};

TEST(SaverPassword, Table) {
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.name);
    std::vector<bool> cursor;
    int verifierCalls = 0;
    PasswordServices s;
    s.readUsePassword = [&] { return r.usePassword; };
    if (r.verifier) {
      s.verify = [&](uint64_t window) {
        EXPECT_EQ(window, 77u);
        ++verifierCalls;
        return *r.verifier;
      };
    }
    s.showCursor = [&](bool show) { cursor.push_back(show); };
    EXPECT_EQ(VerifySaverPassword(77, true, s), r.allowed);
    EXPECT_EQ(verifierCalls, (r.wanted && r.verifier) ? 1 : 0);
    // The cursor is shown for the question and hidden again afterwards.
    EXPECT_EQ(cursor, (r.wanted ? std::vector<bool>{true, false} : std::vector<bool>()));

    cursor.clear();
    VerifySaverPassword(77, false, s);
    EXPECT_TRUE(cursor.empty()) << "no cursor change without toggle-cursor";
  }
}

}  // namespace
}  // namespace plume
