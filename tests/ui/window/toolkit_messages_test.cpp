// What the toolkit reports, as a person reads it.

#include "cli/dialog/ToolkitMessages.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QtGlobal>

#include <string>

namespace halvane::test {
namespace {

std::string told(const QString& sText, int lTimes = 1) {
    ::testing::internal::CaptureStderr();
    for (int n = 0; n < lTimes; ++n)
        qWarning("%s", qUtf8Printable(sText));
    return ::testing::internal::GetCapturedStderr();
}

class ToolkitMessages : public ::testing::Test {
protected:
    ToolkitMessages() { cli::tellToolkitMessages(); }
    ~ToolkitMessages() override { qInstallMessageHandler(nullptr); }
};

TEST_F(ToolkitMessages, AreLinesOfTheProgramsOwn) {
    EXPECT_EQ(told("no folder"), "halvane: warning: the toolkit reports: no folder\n");
}

TEST_F(ToolkitMessages, AreToldOnce) {
    EXPECT_EQ(told("again and again", 3), "halvane: warning: the toolkit reports: again and again\n");
    EXPECT_EQ(told("again and again"), "");
    EXPECT_EQ(told("another"), "halvane: warning: the toolkit reports: another\n");
}

TEST_F(ToolkitMessages, HideNoPasswordAndSteerNoTerminal) {
    EXPECT_EQ(told(QString::fromUtf8("open http://me:secret@host/\x1B[2J\nforged: line")),
              "halvane: warning: the toolkit reports: open http://me:***@host/\\u001B[2J forged: line\n");
}

TEST_F(ToolkitMessages, AreToldWhateverTheyAreCalled) {
    ::testing::internal::CaptureStderr();
    qCritical("critical");
    qInfo("info");
    EXPECT_EQ(
        ::testing::internal::GetCapturedStderr(),
        "halvane: warning: the toolkit reports: critical\nhalvane: warning: the toolkit reports: info\n");
}

TEST_F(ToolkitMessages, OfTheDialogAreToldSoFromItsStart) {
    QProcess program;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.remove("XDG_RUNTIME_DIR"); // which some versions of the toolkit report
    program.setProcessEnvironment(environment);
    program.start(HALVANE_DIALOG_PROGRAM, QStringList());
    program.setReadChannel(QProcess::StandardError);
    while (!program.canReadLine() && program.waitForReadyRead(-1)) {
    }
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(-1));
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(program.readAllStandardOutput(), "");
    const QString sErr = QString::fromUtf8(program.readAllStandardError());
    EXPECT_NE(sErr, "");
    for (const QString& sLine : sErr.split('\n', Qt::SkipEmptyParts))
        EXPECT_TRUE(sLine.startsWith("halvane: warning: the toolkit reports: ")) << sLine.toStdString();
}

} // namespace
} // namespace halvane::test
