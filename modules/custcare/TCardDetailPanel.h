#pragma once

#include <QFrame>
#include <QHash>

class QGridLayout;
class QLabel;
class QRadioButton;
class QTabWidget;
class TReportDetailGrid;
class TSkinImage;

// A detail panel of the card list, laid over the right of its rows: a title with a close image,
// labelled facts, the card's kind (read only) and pages of lines. The list shows one for a settle
// bill the card paid ("消费卡结算") and one for a top-up ("充值记录").
class TCardDetailPanel : public QFrame {
    Q_OBJECT
public:
    TCardDetailPanel(const QString& name, const QString& title, QWidget* parent);

    // A fact: its caption and the label (named name) that shows its value.
    QLabel* AddFact(const QString& name, const QString& caption);
    // A page of lines.
    TReportDetailGrid* AddPage(const QString& gridName, const QString& caption);
    // The fact's label; none for a name never added.
    QLabel* Fact(const QString& name) const { return m_facts.value(name); }
    void SetCardKind(bool itemCard);
    // Over the right of area (a widget inside the panel's parent), as high as it.
    void PlaceOver(const QWidget* area);

    // What the panel shows (a bill number, a top-up's ID); empty while hidden.
    QString ShownKey;
    QRadioButton* rbItemCard = nullptr;
    QRadioButton* rbValueCard = nullptr;
    QTabWidget* pgcLines = nullptr;
    TSkinImage* btnClose = nullptr;

signals:
    // The close image was clicked; the panel has hidden itself.
    void closeClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QGridLayout* m_factsLayout = nullptr;
    QHash<QString, QLabel*> m_facts;
};
