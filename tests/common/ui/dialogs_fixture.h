#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include "common/ui/scripted_dialogs.h"

namespace rwd {

inline void PrintTo(const ScriptedDialogs::Shown& s, std::ostream* os) {
    static const char* const kinds[] = {"error",   "warning", "information", "open",    "save",
                                        "integer", "real",    "modal",       "question"};
    *os << kinds[static_cast<int>(s.kind)] << " \"" << s.title << "\": \"" << s.text << '"';
}

// Matches a recorded box, dialog or prompt by kind, title and text.
inline auto WasShown(DialogKind kind, const std::string& title, const std::string& text = {}) {
    using S = ScriptedDialogs::Shown;
    return ::testing::AllOf(::testing::Field("kind", &S::kind, kind),
                            ::testing::Field("title", &S::title, title),
                            ::testing::Field("text", &S::text, text));
}

// Scripted dialogs in place of the real ones for one test; a dialog nobody answered, or an
// answer nobody asked for, fails the test.
class DialogsTest : public ::testing::Test {
  protected:
    void TearDown() override {
        EXPECT_THAT(scripted_.unexpected(), ::testing::IsEmpty());
        EXPECT_EQ(scripted_.unused_answers(), 0u);
    }

    ScriptedDialogs scripted_;
    ScopedDialogs scope_{scripted_};
};

}  // namespace rwd
