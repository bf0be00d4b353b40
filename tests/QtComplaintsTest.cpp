// Qt's complaints collected where a failure reaches the program only as Qt's warning.

#include <gtest/gtest.h>

#include <QStringList>
#include <QtGlobal>

#include "report/QtComplaints.h"

namespace {

QStringList s_passedOn;

void Record(QtMsgType, const QMessageLogContext&, const QString& message) {
    s_passedOn.append(message);
}

// The handler of the test, in place of the one that fails a test on any warning.
class QtComplaintsTest : public testing::Test {
protected:
    void SetUp() override {
        s_passedOn.clear();
        m_before = qInstallMessageHandler(&Record);
    }
    void TearDown() override { qInstallMessageHandler(m_before); }
    QtMessageHandler m_before = nullptr;
};

TEST_F(QtComplaintsTest, CollectsWarningsPassesDebugOnAndPutsTheHandlerBack) {
    {
        const QtComplaints complaints;
        qWarning("EndDoc failed");
        qCritical("no printer");
        qDebug("a debug message");
        EXPECT_EQ(complaints.Found(), (QStringList{"EndDoc failed", "no printer"}));
        EXPECT_EQ(s_passedOn, QStringList{"a debug message"});
    }
    qWarning("after");
    EXPECT_EQ(s_passedOn, (QStringList{"a debug message", "after"}));
}

// A collector inside another: the inner one takes what comes while it lives, the outer one what
// comes before and after, and only the outermost puts the handler back.
TEST_F(QtComplaintsTest, NestedCollectorsEachTakeTheirOwn) {
    {
        const QtComplaints outer;
        qWarning("outer 1");
        {
            const QtComplaints inner;
            qWarning("inner");
            qDebug("debug inside");
            EXPECT_EQ(inner.Found(), QStringList{"inner"});
        }
        qWarning("outer 2");
        EXPECT_EQ(outer.Found(), (QStringList{"outer 1", "outer 2"}));
        EXPECT_EQ(s_passedOn, QStringList{"debug inside"});
    }
    qWarning("after");
    EXPECT_EQ(s_passedOn, (QStringList{"debug inside", "after"}));
}

}  // namespace
