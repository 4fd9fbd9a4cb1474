// The unit choice's two stores (settings/Preference.h) over a registry layer
// in memory that can refuse the per-machine writes as Windows refuses a
// standard user's (FakeRegistry.h): the choice is never lost, and a per-user
// value never hides a newer per-machine choice.
#include "settings/Preference.h"
#include "FakeRegistry.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

using namespace bmi::settings;
namespace fake = bmi::test::fake;

// Readable tagged values in failure messages.
inline void PrintTo(const TaggedValue &value, std::ostream *os) {
    if (const auto *text = std::get_if<QString>(&value))
        *os << "text \"" << text->toStdString() << '"';
    else if (const auto *number = std::get_if<std::int32_t>(&value))
        *os << "int32 " << *number;
    else if (std::holds_alternative<QByteArray>(value))
        *os << "bytes";
    else
        *os << "empty";
}

namespace {

const QString kPath = QStringLiteral("Software\\Kelvane\\BMI");
const QString kUnits = QStringLiteral("Units");
const QByteArray kPathBytes = "Software\\Kelvane\\BMI";
// Where Windows put the per-machine writes of an earlier 32-bit copy that ran
// without elevation.
const QByteArray kVirtualPathBytes =
    "Software\\Classes\\VirtualStore\\MACHINE\\SOFTWARE\\WOW6432Node\\Kelvane\\BMI";

std::optional<QByteArray> held(RegKey root, const QByteArray &path = kPathBytes) {
    const std::optional<fake::Value> v = fake::value(root, path, "Units");
    if (!v)
        return std::nullopt;
    return v->data;
}

class PreferenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake::reset();
        m_previous = setErrorReporter(
            [this](const QString &text, const QString &) { boxes.push_back(text); });
    }
    void TearDown() override { setErrorReporter(m_previous); }

    bool write(const char *text) {
        return writePreference(kPath, kUnits, QString::fromLatin1(text), kRegSz);
    }
    TaggedValue read() { return readPreference(kPath, kUnits); }

    std::vector<QString> boxes;

private:
    ErrorReporter m_previous;
};

TEST_F(PreferenceTest, AChoiceGoesPerMachineWhereThatIsAllowed) {
    EXPECT_TRUE(write("Metric"));
    EXPECT_EQ(held(kHKeyLocalMachine), QByteArray("Metric\0", 7));
    EXPECT_EQ(held(kHKeyCurrentUser), std::nullopt) << "no per-user value is made";
    EXPECT_EQ(read(), TaggedValue(QStringLiteral("Metric")));
    EXPECT_TRUE(boxes.empty());
}

// The Windows issue: a standard user cannot write HKEY_LOCAL_MACHINE once the
// program has a manifest, and the choice was lost at every restart.
TEST_F(PreferenceTest, AChoiceThePerMachineStoreRefusesIsKeptPerUser) {
    for (const fake::Writes refusal : {fake::Writes::RefusedAtCreate, fake::Writes::RefusedAtSet}) {
        SCOPED_TRACE(refusal == fake::Writes::RefusedAtCreate ? "refused creating the key"
                                                              : "refused writing the value");
        fake::reset();
        fake::putValue(kHKeyLocalMachine, kPathBytes, "Units", {kRegSz, QByteArray("Inch\0", 5)});
        fake::setWrites(kHKeyLocalMachine, refusal);

        EXPECT_TRUE(write("Metric"));
        EXPECT_GT(fake::refusals(), 0);
        EXPECT_EQ(held(kHKeyLocalMachine), QByteArray("Inch\0", 5));
        EXPECT_EQ(held(kHKeyCurrentUser), QByteArray("Metric\0", 7));
        EXPECT_EQ(read(), TaggedValue(QStringLiteral("Metric"))) << "the next start reads it";
    }
    EXPECT_TRUE(boxes.empty()) << "a refused write says nothing";
}

TEST_F(PreferenceTest, ThePerUserValueIsReadFirst) {
    fake::putValue(kHKeyLocalMachine, kPathBytes, "Units", {kRegSz, QByteArray("Inch\0", 5)});
    EXPECT_EQ(read(), TaggedValue(QStringLiteral("Inch")))
        << "per machine without a per-user value";
    fake::putValue(kHKeyCurrentUser, kPathBytes, "Units", {kRegSz, QByteArray("Metric\0", 7)});
    EXPECT_EQ(read(), TaggedValue(QStringLiteral("Metric")));
    // A per-user value of another kind still counts as the user's: a number
    // reads as a number (imperial for the window).
    fake::putValue(kHKeyCurrentUser, kPathBytes, "Units", {kRegDword, QByteArray("\1\0\0\0", 4)});
    EXPECT_EQ(read(), TaggedValue(std::int32_t{1}));
}

// Once a per-user value exists, a per-machine write that goes through (the
// program run elevated, or the store made writable) writes it too: the
// older per-user value would otherwise hide the newer choice at every start.
TEST_F(PreferenceTest, APerUserValueIsKeptInStepWithEveryPerMachineWrite) {
    fake::setWrites(kHKeyLocalMachine, fake::Writes::RefusedAtCreate);
    ASSERT_TRUE(write("Metric"));
    fake::setWrites(kHKeyLocalMachine, fake::Writes::Allowed);

    EXPECT_TRUE(write("Inch"));
    EXPECT_EQ(held(kHKeyLocalMachine), QByteArray("Inch\0", 5));
    EXPECT_EQ(held(kHKeyCurrentUser), QByteArray("Inch\0", 5));
    EXPECT_EQ(read(), TaggedValue(QStringLiteral("Inch")));
}

TEST(VirtualStorePathTest, OnlyKeysUnderSoftwareWereRedirected) {
    const struct {
        const char *keyPath;
        const char *virtualPath;
    } rows[] = {
        {"Software\\Kelvane\\BMI", kVirtualPathBytes.constData()},
        {"SOFTWARE\\Kelvane\\BMI",
         "Software\\Classes\\VirtualStore\\MACHINE\\SOFTWARE\\WOW6432Node\\Kelvane\\BMI"},
        {"Software\\Kelvane",
         "Software\\Classes\\VirtualStore\\MACHINE\\SOFTWARE\\WOW6432Node\\Kelvane"},
        {"Software\\", ""},
        {"Software", ""},
        {"SoftwareX\\Kelvane", ""},
        {"System\\Kelvane\\BMI", ""},
        {"", ""},
    };
    for (const auto &row : rows)
        EXPECT_EQ(virtualStorePath(QString::fromLatin1(row.keyPath)),
                  QString::fromLatin1(row.virtualPath))
            << row.keyPath;
}

// Every combination of the three places a choice can be: the first found in
// the order per user, virtual store, per machine is the one read.
TEST_F(PreferenceTest, TheChoiceIsReadPerUserThenFromTheVirtualStoreThenPerMachine) {
    const struct {
        const char *perUser;
        const char *virtualStore;
        const char *perMachine;
        const char *read;
    } rows[] = {
        {nullptr, nullptr, nullptr, nullptr},   {nullptr, nullptr, "Inch", "Inch"},
        {nullptr, "Metric", nullptr, "Metric"}, {nullptr, "Metric", "Inch", "Metric"},
        {"Inch", nullptr, nullptr, "Inch"},     {"Inch", nullptr, "Metric", "Inch"},
        {"Inch", "Metric", nullptr, "Inch"},    {"Metric", "Inch", "Inch", "Metric"},
    };
    auto put = [](RegKey root, const QByteArray &path, const char *text) {
        if (text)
            fake::putValue(root, path, "Units", {kRegSz, QByteArray(text) + '\0'});
    };
    for (const auto &row : rows) {
        fake::reset();
        put(kHKeyCurrentUser, kPathBytes, row.perUser);
        put(kHKeyCurrentUser, kVirtualPathBytes, row.virtualStore);
        put(kHKeyLocalMachine, kPathBytes, row.perMachine);
        EXPECT_EQ(read(), row.read ? TaggedValue(QString::fromLatin1(row.read)) : TaggedValue())
            << "per user " << (row.perUser ? row.perUser : "-") << ", virtual store "
            << (row.virtualStore ? row.virtualStore : "-") << ", per machine "
            << (row.perMachine ? row.perMachine : "-");
    }
}

// An earlier copy's choice in the virtual store is read before the
// per-machine value: a per-machine write that goes through must not leave it
// there to win at the next start.
TEST_F(PreferenceTest, AVirtualStoreValueNeverHidesANewerChoice) {
    fake::putValue(kHKeyCurrentUser, kVirtualPathBytes, "Units",
                   {kRegSz, QByteArray("Metric\0", 7)});
    EXPECT_TRUE(write("Inch"));
    EXPECT_EQ(held(kHKeyLocalMachine), QByteArray("Inch\0", 5));
    EXPECT_EQ(held(kHKeyCurrentUser), QByteArray("Inch\0", 5));
    EXPECT_EQ(held(kHKeyCurrentUser, kVirtualPathBytes), QByteArray("Metric\0", 7))
        << "the system's copy is left as it is";
    EXPECT_EQ(read(), TaggedValue(QStringLiteral("Inch")));
}

// The per-machine value was stored, but the copy read before it could not be
// updated: the next start would read the older choice, so the write is not
// reported as a success.
TEST_F(PreferenceTest, AWriteThatCouldNotUpdateTheCopyReadFirstReportsFailure) {
    for (const QByteArray &path : {kPathBytes, kVirtualPathBytes}) {
        SCOPED_TRACE(path.constData());
        fake::reset();
        fake::putValue(kHKeyCurrentUser, path, "Units", {kRegSz, QByteArray("Metric\0", 7)});
        fake::setWrites(kHKeyCurrentUser, fake::Writes::RefusedAtSet);
        EXPECT_FALSE(write("Inch"));
        EXPECT_EQ(held(kHKeyLocalMachine), QByteArray("Inch\0", 5));
        EXPECT_EQ(read(), TaggedValue(QStringLiteral("Metric")));
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PreferenceTest, AChoiceNeitherStoreTakesIsReportedToTheCallerOnly) {
    fake::setWrites(kHKeyLocalMachine, fake::Writes::RefusedAtCreate);
    fake::setWrites(kHKeyCurrentUser, fake::Writes::RefusedAtSet);
    EXPECT_FALSE(write("Metric"));
    EXPECT_EQ(read(), TaggedValue());
    EXPECT_TRUE(boxes.empty());
}

// A value that cannot be converted is the caller's mistake, not a refusal:
// reported once, and no per-user value is tried.
TEST_F(PreferenceTest, AValueThatCannotBeConvertedIsReportedOnce) {
    EXPECT_FALSE(writePreference(kPath, kUnits, QStringLiteral("abc"), kRegDword));
    EXPECT_EQ(boxes, std::vector<QString>{QStringLiteral("Error: 13. Type mismatch")});
    EXPECT_EQ(fake::writes(), 0);
    EXPECT_EQ(held(kHKeyCurrentUser), std::nullopt);
}

} // namespace
