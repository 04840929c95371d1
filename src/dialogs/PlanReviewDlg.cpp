// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/PlanReviewDlg.h"

#include <algorithm>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "dialogs/DialogSupport.h"
#include "words/Words.h"

namespace orvan {

namespace {

// Rows of the table before it scrolls: a compact page, not a report.
constexpr int VISIBLE_ROWS = 12;

// Every table cell and access point name taken from plan text passes through here.
QString Shown(const std::string& strText) {
    return ShownDeviceText(strText, 0);
}

} // namespace

// The order matters: Build creates the table, flag layout and buttons that AddPlanRows, AddFlags
// and Finish use. Finish sizes the table only after all rows exist.
CPlanReviewDlg::CPlanReviewDlg(const CPlan& plan, const std::string& strQuestion,
                               bool bDefaultCancel, QWidget* pParent)
    : QDialog(pParent) {
    setWindowTitle(AccessPointTitle(tr("Review Changes"), plan.m_strAddress));
    Build(QString::fromStdString(PlanHeading(plan)), strQuestion, false);
    AddPlanRows(plan, {});
    AddFlags(plan, {});
    Finish(bDefaultCancel);
}

CPlanReviewDlg::CPlanReviewDlg(const QString& strTitle, const std::vector<CReviewTarget>& targets,
                               const std::string& strQuestion, bool bDefaultCancel,
                               QWidget* pParent)
    : QDialog(pParent) {
    setWindowTitle(strTitle);
    int nChanging = 0;
    // Only targets with a plan that changes something are counted; a null plan counts as not
    // changing. With 5 targets of which 2 change, the heading reads "...to 2 of the 5 selected
    // access points".
    for (const CReviewTarget& target : targets)
        nChanging += target.m_pPlan && target.m_pPlan->Changes() ? 1 : 0;
    Build(nChanging > 0
              ? tr("These changes will be written to %1 of the %2 selected access points:")
                    .arg(nChanging)
                    .arg(targets.size())
              : tr("Nothing will change on the selected access points."),
          strQuestion, true);
    for (const CReviewTarget& target : targets) {
        const QString strAccessPoint = Shown(target.m_strAccessPoint);
        if (target.m_pPlan) {
            AddPlanRows(*target.m_pPlan, strAccessPoint);
            AddFlags(*target.m_pPlan, strAccessPoint + QStringLiteral(": "));
        }
        // A target may have both a plan and a problem; the problem then gets a row of its own
        // after the plan's rows.
        if (!target.m_strProblem.empty()) {
            // Not planned: the write will not go there either, and the row says why.
            auto* pItem = new QTreeWidgetItem(m_ctlItems);
            pItem->setText(0, strAccessPoint);
            pItem->setText(4, QString::fromStdString(target.m_strProblem));
            pItem->setIcon(4, style()->standardIcon(QStyle::SP_MessageBoxWarning));
        }
    }
    Finish(bDefaultCancel);
}

// Shared by both constructors. m_bFleet is set here, before AddPlanRows and RowTexts read it to
// shift every column by one.
void CPlanReviewDlg::Build(const QString& strHeading, const std::string& strQuestion, bool bFleet) {
    setObjectName(QStringLiteral("PlanReviewDlg"));
    m_bFleet = bFleet;
    auto* pLayout = new QVBoxLayout(this);

    m_ctlQuestion = new QLabel(QString::fromStdString(strQuestion), this);
    m_ctlQuestion->setObjectName(QStringLiteral("question"));
    m_ctlQuestion->setTextFormat(Qt::PlainText);
    m_ctlQuestion->setWordWrap(true);
    // With no question the label takes no room, and Question() returns an empty string.
    m_ctlQuestion->setVisible(!strQuestion.empty());
    pLayout->addWidget(m_ctlQuestion);

    m_ctlHeading = new QLabel(strHeading, this);
    m_ctlHeading->setObjectName(QStringLiteral("heading"));
    m_ctlHeading->setTextFormat(Qt::PlainText);
    m_ctlHeading->setWordWrap(true);
    QFont bold = m_ctlHeading->font();
    bold.setBold(true);
    m_ctlHeading->setFont(bold);
    pLayout->addWidget(m_ctlHeading);

    m_ctlItems = new QTreeWidget(this);
    m_ctlItems->setObjectName(QStringLiteral("items"));
    m_ctlItems->setRootIsDecorated(false);
    m_ctlItems->setUniformRowHeights(true);
    m_ctlItems->setSelectionMode(QAbstractItemView::NoSelection);
    QStringList headers{tr("Item"), tr("Current"), tr("New"), tr("Note")};
    // The fleet's extra first column is why nFirst is 1 there and 0 for one access point.
    if (bFleet)
        headers.prepend(tr("Access Point"));
    m_ctlItems->setHeaderLabels(headers);
    m_ctlItems->setAccessibleName(tr("Changes"));
    pLayout->addWidget(m_ctlItems, 1);

    m_ctlShowUnchanged = new QCheckBox(tr("&Show values that stay as they are"), this);
    m_ctlShowUnchanged->setObjectName(QStringLiteral("showUnchanged"));
    // Toggling shows or hides exactly the rows kept in m_unchangedRows.
    connect(m_ctlShowUnchanged, &QCheckBox::toggled, this, &CPlanReviewDlg::ShowUnchanged);
    pLayout->addWidget(m_ctlShowUnchanged);

    m_pFlagLayout = new QVBoxLayout;
    pLayout->addLayout(m_pFlagLayout);

    m_btnApply = MakeButton(this, tr("&Apply"), "applyButton");
    m_btnCancel = MakeButton(this, tr("Cancel"), "cancelButton");
    // Apply and Cancel close the dialog directly; Escape rejects as for any QDialog, so it writes
    // nothing.
    connect(m_btnApply, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    pLayout->addLayout(MakeButtonRow({}, {m_btnApply, m_btnCancel}));
}

// Rows are added in three passes over the plan; Finish and RowTexts read what is built here.
void CPlanReviewDlg::AddPlanRows(const CPlan& plan, const QString& strAccessPoint) {
    const int nFirst = m_bFleet ? 1 : 0;
    QFont bold = m_ctlItems->font();
    bold.setBold(true);
    const QBrush grey = palette().brush(QPalette::Disabled, QPalette::Text);
    // In the plan's order: what is written or refused first, then what the file leaves as it
    // is, then (folded away) what stays.
    enum EPass { Written, Kept, Same };
    // Refused items, and changed items with no refusal, go first. Items refused as KeptAsIs go
    // second. Everything else is treated as staying the same.
    const auto passOf = [](const CPlanItem& item) {
        if (item.Refused() || (item.m_bChanged && item.m_eRefusal == EPlanRefusal::None))
            return Written;
        return item.m_eRefusal == EPlanRefusal::KeptAsIs ? Kept : Same;
    };
    // Three filtered passes instead of a sort keep each group in the plan's own order.
    for (const EPass ePass : {Written, Kept, Same})
        for (const CPlanItem& item : plan.m_items) {
            if (passOf(item) != ePass)
                continue;
            // Kept rows count as changed for visibility: they show from the start, neither bold
            // nor grey.
            const bool bChangedPass = ePass != Same;
            auto* pRow = new QTreeWidgetItem(m_ctlItems);
            if (m_bFleet)
                pRow->setText(0, strAccessPoint);
            pRow->setText(nFirst, QString::fromStdString(item.m_strKey));
            // A secret's value is never shown, only whether it changes.
            pRow->setText(nFirst + 1,
                          item.m_bSecret ? tr("(hidden)") : Shown(PlanValueText(item, false)));
            pRow->setText(nFirst + 2, Shown(PlanValueText(item, true)));
            pRow->setText(nFirst + 3, QString::fromStdString(PlanRefusalText(item)));
            if (item.Refused())
                pRow->setIcon(nFirst + 3, style()->standardIcon(QStyle::SP_MessageBoxWarning));
            // Font and colour are set per column, so the loop over columnCount also covers the
            // fleet's access point column.
            for (int nColumn = 0; nColumn < m_ctlItems->columnCount(); ++nColumn) {
                if (ePass == Written)
                    pRow->setFont(nColumn, bold);
                else if (ePass == Same)
                    pRow->setForeground(nColumn, grey);
            }
            // Only rows that stay the same are folded away. Finish shows the checkbox only if
            // there is at least one.
            if (!bChangedPass) {
                m_unchangedRows.push_back(pRow);
                pRow->setHidden(true);
            }
        }
}

// Each flag in the plan becomes its own warning row.
void CPlanReviewDlg::AddFlags(const CPlan& plan, const QString& strPrefix) {
    for (const EPlanFlag eFlag : plan.m_flags)
        AddFlag(strPrefix + QString::fromStdString(PlanFlagText(plan, eFlag)));
}

// The same text goes to the label and to m_flagTexts, so FlagTexts() returns what is on screen, in
// order.
void CPlanReviewDlg::AddFlag(const QString& strText) {
    auto* pRow = new QHBoxLayout;
    auto* pIcon = new QLabel(this);
    const int nSize = style()->pixelMetric(QStyle::PM_SmallIconSize);
    pIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(nSize, nSize));
    pIcon->setAlignment(Qt::AlignTop);
    auto* pText = new QLabel(strText, this);
    pText->setObjectName(QStringLiteral("flag"));
    pText->setTextFormat(Qt::PlainText);
    pText->setWordWrap(true);
    pRow->addWidget(pIcon);
    pRow->addWidget(pText, 1);
    m_pFlagLayout->addLayout(pRow);
    m_flagTexts.append(strText);
}

// Must run after every row and flag is added: it decides the checkbox's visibility and the table's
// size from them.
void CPlanReviewDlg::Finish(bool bDefaultCancel) {
    m_ctlShowUnchanged->setVisible(!m_unchangedRows.empty());
    for (int nColumn = 0; nColumn < m_ctlItems->columnCount(); ++nColumn)
        m_ctlItems->resizeColumnToContents(nColumn);
    // Tall enough for the changed rows (up to a dozen), wide enough for every column.
    const int nRowHeight = m_ctlItems->fontMetrics().height() + 6;
    // Counts every visible row: written, kept and problem rows.
    const int nShown = static_cast<int>(m_ctlItems->topLevelItemCount() - m_unchangedRows.size());
    // The shown rows are clamped to between 3 and 12. With 20 changed rows and a 16-pixel font (22
    // per row), the height is the header plus 12 × 22 = 264. A single row still gets room for 3.
    m_ctlItems->setMinimumHeight(m_ctlItems->header()->sizeHint().height() +
                                 nRowHeight * std::clamp(nShown, 3, VISIBLE_ROWS));
    int nWidth = 0;
    for (int nColumn = 0; nColumn < m_ctlItems->columnCount(); ++nColumn)
        nWidth += m_ctlItems->columnWidth(nColumn);
    // The column widths plus 24 for frame and scrollbar, capped at 900. For example, 300 + 400 +
    // 250 gives 974, which is capped to 900.
    m_ctlItems->setMinimumWidth(std::min(nWidth + 24, 900));

    // The default goes to the button a careless Enter may press.
    QPushButton* pDefault = bDefaultCancel ? m_btnCancel : m_btnApply;
    m_btnApply->setAutoDefault(!bDefaultCancel);
    m_btnCancel->setAutoDefault(bDefaultCancel);
    pDefault->setDefault(true);
    pDefault->setFocus();
}

// Only the folded rows change; rows that are always shown are untouched.
void CPlanReviewDlg::ShowUnchanged(bool bShow) {
    for (QTreeWidgetItem* pRow : m_unchangedRows)
        pRow->setHidden(!bShow);
}

QString CPlanReviewDlg::Heading() const {
    return m_ctlHeading->text();
}

QString CPlanReviewDlg::Question() const {
    return m_ctlQuestion->text();
}

QStringList CPlanReviewDlg::FlagTexts() const {
    return m_flagTexts;
}

// One changed row reads "ssid: old -> new", or "ssid: old -> new [note]" with a note. Fleet rows
// are prefixed "AP: ". bChangedOnly skips rows found in m_unchangedRows by a linear search; the
// checkbox's hidden state is not consulted, so the result does not depend on it.
QStringList CPlanReviewDlg::RowTexts(bool bChangedOnly) const {
    QStringList rows;
    const int nFirst = m_bFleet ? 1 : 0;
    for (int i = 0; i < m_ctlItems->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* pRow = m_ctlItems->topLevelItem(i);
        if (bChangedOnly && std::find(m_unchangedRows.begin(), m_unchangedRows.end(), pRow) !=
                                m_unchangedRows.end())
            continue;
        QString strRow = m_bFleet ? pRow->text(0) + QStringLiteral(": ") : QString();
        if (!pRow->text(nFirst).isEmpty())
            strRow += QStringLiteral("%1: %2 -> %3")
                          .arg(pRow->text(nFirst), pRow->text(nFirst + 1), pRow->text(nFirst + 2));
        if (!pRow->text(nFirst + 3).isEmpty())
            strRow += QStringLiteral("%1[%2]").arg(
                pRow->text(nFirst).isEmpty() ? QString() : QStringLiteral(" "),
                pRow->text(nFirst + 3));
        rows.append(strRow);
    }
    return rows;
}

// Reflects what Finish chose from bDefaultCancel.
bool CPlanReviewDlg::IsApplyDefault() const {
    return m_btnApply->isDefault();
}

} // namespace orvan
