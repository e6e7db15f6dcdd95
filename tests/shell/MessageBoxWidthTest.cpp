// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/MessageBox.h"

#include <gtest/gtest.h>
#include <string>

using namespace kvarnet;

namespace {

struct WidthCase {
    const char* name;
    int boxWidth;
    int titleWidth;
    int titleBarHeight;
    int expected;
};

class MessageBoxWidthTest : public ::testing::TestWithParam<WidthCase> {};

// A title bar of height h holds the title beside five widths of h (four buttons and the
// margins); a box narrower than that is widened to it, one as wide or wider keeps its width.
TEST_P(MessageBoxWidthTest, FitsTheTitleInTheTitleBar) {
    const WidthCase& c = GetParam();
    EXPECT_EQ(MessageBoxWidth(c.boxWidth, c.titleWidth, c.titleBarHeight), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, MessageBoxWidthTest,
                         ::testing::Values(
                             // Qt's width for a short text, a title wider than that: widened.
                             WidthCase{"NarrowBoxWidened", 200, 150, 20, 250},
                             // A title bar twice as high takes twice the room for its buttons.
                             WidthCase{"TallerTitleBarTakesMore", 200, 150, 40, 350},
                             // Exactly as wide as needed, and wider: kept.
                             WidthCase{"JustWideEnoughKept", 250, 150, 20, 250},
                             WidthCase{"WideBoxKept", 400, 150, 20, 400},
                             // No title bar, no title to fit, however long.
                             WidthCase{"NoTitleBarKept", 200, 900, 0, 200}),
                         [](const ::testing::TestParamInfo<WidthCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
