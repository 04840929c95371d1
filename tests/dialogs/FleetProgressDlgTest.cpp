// SPDX-License-Identifier: GPL-3.0-or-later
// The progress window after a fleet run: which rows Retry Failed takes, and the report it
// saves, in CSV (as a spreadsheet reads it) and JSON.

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTemporaryDir>

#include "DialogTestSupport.h"
#include "dialogs/FleetProgressDlg.h"

using namespace orvan;
using namespace orvan::test;

namespace {

using EState = CFleetProgressDlg::EState;

QByteArray ReadAll(const QString& strPath) {
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(FleetProgressDlg, AfterTheRunItOffersRetryOfWhatDidNotSucceedAndSavesAReport) {
    TestApplication();
    CFleetProgressDlg dlg(QStringLiteral("Back Up Access Points"),
                          {{"127.0.0.2", "HALL", "00:90:D1:00:00:02"},
                           {"127.0.0.3", "=SUM(A1), \"x\"", "00:90:D1:00:00:03"},
                           {"127.0.0.4", "", "00:90:D1:00:00:04"},
                           {"127.0.0.5", "GATE", "00:90:D1:00:00:05"}});
    dlg.SetRetryOffered(true);
    dlg.SetState(0, EState::Done, "/tmp/a.cfg");
    dlg.SetState(1, EState::Failed, "did not answer\nat all");
    dlg.SetState(2, EState::NotStarted, "not started");
    dlg.SetState(3, EState::Cancelled, "not sent");
    // Nothing to retry or report while the run goes on.
    EXPECT_FALSE(dlg.m_btnRetry->isEnabled());
    EXPECT_FALSE(dlg.m_btnSaveReport->isEnabled());
    dlg.Finish();
    EXPECT_TRUE(dlg.m_btnRetry->isEnabled());
    EXPECT_TRUE(dlg.m_btnSaveReport->isEnabled());
    // Failed and never started; a row the action itself declined stays as it is.
    EXPECT_EQ(dlg.RowsToRetry(), (std::vector<int>{1, 2}));

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QString strError;
    const QString strCsv = folder.filePath(QStringLiteral("run.csv"));
    ASSERT_TRUE(dlg.WriteReport(strCsv.toStdString(), strError)) << strError.toStdString();
    // A name that looks like a formula stays text; quotes, commas and line breaks are quoted.
    EXPECT_EQ(ReadAll(strCsv).toStdString(),
              "address,name,mac,state,outcome\r\n"
              "127.0.0.2,HALL,00:90:D1:00:00:02,done,/tmp/a.cfg\r\n"
              "127.0.0.3,\"'=SUM(A1), \"\"x\"\"\",00:90:D1:00:00:03,failed,\"did not answer\nat "
              "all\"\r\n"
              "127.0.0.4,,00:90:D1:00:00:04,not_started,not started\r\n"
              "127.0.0.5,GATE,00:90:D1:00:00:05,cancelled,not sent\r\n");

    const QString strJson = folder.filePath(QStringLiteral("run.JSON"));
    ASSERT_TRUE(dlg.WriteReport(strJson.toStdString(), strError)) << strError.toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(ReadAll(strJson)).array();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[1].toObject(), (QJsonObject{{"address", "127.0.0.3"},
                                               {"name", "=SUM(A1), \"x\""},
                                               {"mac", "00:90:D1:00:00:03"},
                                               {"state", "failed"},
                                               {"status", 1},
                                               {"outcome", "did not answer\nat all"}}));
    EXPECT_EQ(rows[2].toObject()["state"], "not_started");
    EXPECT_EQ(rows[0].toObject()["status"], 0);

    // A place that cannot be written says why, and leaves nothing behind.
    EXPECT_FALSE(dlg.WriteReport(folder.filePath(QStringLiteral("missing/run.csv")).toStdString(),
                                 strError));
    EXPECT_FALSE(strError.isEmpty());
}

TEST(FleetProgressDlg, RetryIsOfferedOnlyWhenSomethingFailedAndSomeoneCanRunIt) {
    TestApplication();
    CFleetProgressDlg dlg(QStringLiteral("Restart Access Points"),
                          {{"127.0.0.2", "", ""}, {"127.0.0.3", "", ""}});
    dlg.SetState(0, EState::Done);
    dlg.SetState(1, EState::Failed, "refused");
    dlg.Finish();
    EXPECT_FALSE(dlg.m_btnRetry->isEnabled()); // nobody offered to run it again
    dlg.SetRetryOffered(true);
    EXPECT_TRUE(dlg.m_btnRetry->isEnabled());
    dlg.SetState(1, EState::Done);
    dlg.SetRetryOffered(true);
    EXPECT_FALSE(dlg.m_btnRetry->isEnabled());
}
