// SPDX-License-Identifier: GPL-3.0-or-later
// The review page before a write: what it shows of a plan, in which order, and which button
// Enter and Esc press.

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "DialogTestSupport.h"
#include "dialogs/PlanReviewDlg.h"
#include "res/StringTable.h"
#include "res/resource.h"
#include "words/Words.h"

using namespace orvan;
using namespace orvan::test;

namespace {

CPlanItem Item(const char* szKey, const char* szNow, const char* szNew) {
    CPlanItem item;
    item.m_strKey = szKey;
    item.m_strCurrent = szNow;
    item.m_strNew = szNew;
    item.m_bChanged = item.m_strCurrent != item.m_strNew;
    return item;
}

// A settings plan with one of each kind of row: unchanged, changed, refused, a secret.
CPlan SamplePlan() {
    CPlan plan;
    plan.m_strAddress = "127.0.0.4";
    plan.m_strApName = "AP-4";
    plan.m_items.push_back(Item("AP_Name", "AP-4", "AP-4"));
    plan.m_items.push_back(Item("SSID", "orvan-4", "lab-net"));
    CPlanItem channel = Item("Channel", "11", "14");
    channel.m_eRefusal = EPlanRefusal::ChannelOutsideDomain;
    channel.m_nMin = 1;
    channel.m_nMax = 11;
    plan.m_items.push_back(channel);
    CPlanItem password;
    password.m_strKey = "Password";
    password.m_bSecret = true;
    password.m_bChanged = true;
    plan.m_items.push_back(password);
    plan.m_flags = {EPlanFlag::Restart, EPlanFlag::PasswordChanged};
    return plan;
}

} // namespace

TEST(PlanReviewDlg, ChangedAndRefusedRowsComeFirstInBoldWhatStaysIsFoldedAway) {
    TestApplication();
    const CPlan plan = SamplePlan();
    CPlanReviewDlg dlg(plan, {}, false);
    EXPECT_EQ(dlg.Heading().toStdString(), "These changes will be written to AP-4 (127.0.0.4):");
    EXPECT_FALSE(dlg.m_ctlQuestion->isVisibleTo(&dlg));
    const QString strRefusal = QString::fromStdString(PlanRefusalText(plan.m_items[2]));
    EXPECT_EQ(dlg.RowTexts(true),
              (QStringList{"SSID: orvan-4 -> lab-net",
                           QStringLiteral("Channel: 11 -> 14 [%1]").arg(strRefusal),
                           "Password: (hidden) -> " +
                               QString::fromStdString(LoadString(IDS_PLAN_SECRET_CHANGED))}));
    // The secret is never in the page, only that it changes; what stays comes last.
    EXPECT_EQ(dlg.RowTexts(false).last(), "AP_Name: AP-4 -> AP-4");
    EXPECT_EQ(dlg.FlagTexts(),
              (QStringList{QString::fromStdString(LoadString(IDS_PLAN_FLAG_RESTART)),
                           QString::fromStdString(LoadString(IDS_PLAN_FLAG_PASSWORD))}));

    QTreeWidget* pItems = dlg.m_ctlItems;
    ASSERT_EQ(pItems->topLevelItemCount(), 4);
    EXPECT_TRUE(pItems->topLevelItem(0)->font(0).bold());
    EXPECT_TRUE(pItems->topLevelItem(0)->icon(3).isNull());
    EXPECT_FALSE(pItems->topLevelItem(1)->icon(3).isNull()); // the refused row's warning
    QTreeWidgetItem* pSame = pItems->topLevelItem(3);
    EXPECT_FALSE(pSame->font(0).bold());
    EXPECT_TRUE(pSame->isHidden());
    dlg.m_ctlShowUnchanged->setChecked(true);
    EXPECT_FALSE(pSame->isHidden());
    dlg.m_ctlShowUnchanged->setChecked(false);
    EXPECT_TRUE(pSame->isHidden());
}

// Enter applies a plain review; where a question stands above the plan, Enter declines as the
// question's default does. Esc always cancels.
TEST(PlanReviewDlg, EnterAppliesUnlessAQuestionStandsAboveItAndEscCancels) {
    TestApplication();
    const CPlan plan = SamplePlan();
    struct {
        const char* szQuestion;
        bool bDefaultCancel;
    } const cases[] = {{"", false}, {"Move it to 127.0.0.9?", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szQuestion);
        CPlanReviewDlg dlg(plan, c.szQuestion, c.bDefaultCancel);
        EXPECT_EQ(dlg.Question().toStdString(), c.szQuestion);
        EXPECT_EQ(dlg.m_ctlQuestion->isVisibleTo(&dlg), c.bDefaultCancel);
        EXPECT_EQ(dlg.IsApplyDefault(), !c.bDefaultCancel);
        EXPECT_EQ(dlg.m_btnCancel->isDefault(), c.bDefaultCancel);

        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        dlg.setResult(-1);
        QTest::keyClick(&dlg, Qt::Key_Return);
        EXPECT_EQ(dlg.result(), c.bDefaultCancel ? QDialog::Rejected : QDialog::Accepted);
        dlg.show();
        dlg.setResult(-1);
        QTest::keyClick(&dlg, Qt::Key_Escape);
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
    }
}

// A fleet's page: every access point's rows under its name, one that could not be planned
// with why, and the flags each with the access point they concern.
TEST(PlanReviewDlg, AFleetPageNamesTheAccessPointOfEveryRowAndFlag) {
    TestApplication();
    auto pPlan = std::make_shared<CPlan>(SamplePlan());
    std::vector<CReviewTarget> targets{{"AP-4 (127.0.0.4)", pPlan, {}},
                                       {"AP-3 (127.0.0.3)", nullptr, "It did not answer."}};
    CPlanReviewDlg dlg(QStringLiteral("Apply"), targets, {}, false);
    EXPECT_EQ(dlg.Heading().toStdString(),
              "These changes will be written to 1 of the 2 selected access points:");
    const QStringList rows = dlg.RowTexts(true);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0], "AP-4 (127.0.0.4): SSID: orvan-4 -> lab-net");
    EXPECT_EQ(rows[3], "AP-3 (127.0.0.3): [It did not answer.]");
    EXPECT_EQ(dlg.FlagTexts()[0].toStdString(),
              "AP-4 (127.0.0.4): " + LoadString(IDS_PLAN_FLAG_RESTART));
}
