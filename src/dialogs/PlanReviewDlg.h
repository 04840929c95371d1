// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QDialog>

#include "domain/Plan.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

namespace orvan {

// One access point of a fleet's review: its plan, or why there is none.
struct CReviewTarget {
    std::string m_strAccessPoint;         // as the list shows it: "AP-4 (127.0.0.4)"
    std::shared_ptr<const CPlan> m_pPlan; // null: it could not be planned
    std::string m_strProblem;             // why not (shown in the row)
};

// The review page: what a write will do, before it goes out. Changed values first and in
// bold, values that stay greyed and folded away, what cannot be written with its reason,
// and the flags a person must see in words beside a warning sign. Apply writes, Cancel (Esc)
// writes nothing. A question the write comes with stands above the table, and then its
// answer is the page's: the page's default is the question's, the button that declines.
class CPlanReviewDlg : public QDialog {
    Q_OBJECT
public:
    // One access point: Item, Current, New, Note.
    CPlanReviewDlg(const CPlan& plan, const std::string& strQuestion, bool bDefaultCancel,
                   QWidget* pParent = nullptr);
    // Several: Access Point first, each with its own rows and flags.
    CPlanReviewDlg(const QString& strTitle, const std::vector<CReviewTarget>& targets,
                   const std::string& strQuestion, bool bDefaultCancel, QWidget* pParent = nullptr);

    // The texts shown, for the tests and for a screen reader's order: the heading, the
    // flags, and each row as "key: current -> new [note]" (fleets: "AP: key: ...").
    QString Heading() const;
    QString Question() const;
    QStringList FlagTexts() const;
    QStringList RowTexts(bool bChangedOnly) const;
    bool IsApplyDefault() const;

    QLabel* m_ctlQuestion = nullptr;
    QLabel* m_ctlHeading = nullptr;
    QTreeWidget* m_ctlItems = nullptr;
    QCheckBox* m_ctlShowUnchanged = nullptr;
    QPushButton* m_btnApply = nullptr;
    QPushButton* m_btnCancel = nullptr;

private:
    void Build(const QString& strHeading, const std::string& strQuestion, bool bFleet);
    // The rows of one plan, changed ones first; strAccessPoint fills the first column of a
    // fleet's table.
    void AddPlanRows(const CPlan& plan, const QString& strAccessPoint);
    void AddFlags(const CPlan& plan, const QString& strPrefix);
    void AddFlag(const QString& strText);
    void Finish(bool bDefaultCancel);
    void ShowUnchanged(bool bShow);

    bool m_bFleet = false;
    QVBoxLayout* m_pFlagLayout = nullptr;
    QStringList m_flagTexts;
    std::vector<QTreeWidgetItem*> m_unchangedRows;
};

} // namespace orvan
