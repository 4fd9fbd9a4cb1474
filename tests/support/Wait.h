#pragma once

#include <QTest>

#include <gtest/gtest.h>

// Polls a condition while processing events, and fails the GoogleTest test
// when it does not come true in time. (Qt Test's QTRY_* macros report to Qt
// Test's own runner and never fail a GoogleTest test.)
#define BMI_EXPECT_SOON(cond) EXPECT_TRUE(QTest::qWaitFor([&] { return bool(cond); })) << #cond
#define BMI_ASSERT_SOON(cond) ASSERT_TRUE(QTest::qWaitFor([&] { return bool(cond); })) << #cond
