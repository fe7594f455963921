/*
 * Implements the ZIZ page, a read-only table mirroring the model's LVZiz rows, with one edit line
 * for the description of the selected row. Selecting a single row loads its description into the
 * edit; Store checks the text, writes it into the model and the cell, and queues the command that
 * stores it on the agent. Table row numbers serve as indexes into LVZiz, which holds because
 * ShowSettings fills the rows in model order.
 */
#include "ZizPage.h"

#include "AgentCommands.h"
#include "DModule.h"
#include "Translation.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

TZizPage::TZizPage(TPageContext& context)
    : TSettingsPage(context, QStringLiteral("TSZiz")), FList(new QTableWidget(0, zcColumns, this)),
      FDescription(new QLineEdit(this))
{
    FList->setObjectName(QStringLiteral("LVZiz"));
    FList->setHorizontalHeaderLabels({Tr("#"), Tr("Slot"), Tr("Port"), Tr("Connection state"), Tr("Description")});
    FList->verticalHeader()->hide();
    FList->verticalHeader()->setDefaultSectionSize(FList->fontMetrics().height() + 6);
    for (const TColumn narrow : {zcNumber, zcSlot, zcPort})
        FList->horizontalHeader()->setSectionResizeMode(narrow, QHeaderView::ResizeToContents);
    FList->horizontalHeader()->setStretchLastSection(true);
    FList->setShowGrid(true);
    FList->setSelectionBehavior(QAbstractItemView::SelectRows);
    FList->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are never edited in place; descriptions change only through the edit below.
    FList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(FList, &QTableWidget::itemSelectionChanged, this, &TZizPage::LVZizSelectItem);

    FDescription->setObjectName(QStringLiteral("EdIfDescription"));
    FDescription->setMaxLength(AgentCommands::ShortTextLimit); // what the agent keeps
    // The edit is a plain QLineEdit, not bound by AddEdit, so typing changes nothing in the model
    // until Store; it stays disabled until a row is selected.
    FDescription->setEnabled(false);

    QToolButton* store = AddButton(QStringLiteral("SBZizOk"), Tr("Store"), Tr("Stores ZIZ description to proxy agent."));
    connect(store, &QToolButton::clicked, this, &TZizPage::SBZizOkClick);
    auto* edit = new QHBoxLayout;
    edit->addWidget(new QLabel(Tr("Edit description:"), this));
    edit->addWidget(FDescription, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(store);
    buttons->addWidget(AddReReadButton(QStringLiteral("SBZizReRead"), Tr("Discard changes and re-read port status")));
    buttons->addWidget(AddFromCfgButton(QStringLiteral("SBZizFromIni")));
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(AddHeading(Tr("State and text description for each ZIZ interface:")));
    layout->addWidget(FList, 1);
    layout->addLayout(edit);
    layout->addLayout(buttons);
    ShowSettings();
}

void TZizPage::ShowSettings()
{
    const QList<TZizRow>& rows = FSettings.LVZiz;
    // Resized only when the count differs; rows kept by the resize keep their items, which SetCell
    // then updates.
    if (FList->rowCount() != rows.size())
        FList->setRowCount(static_cast<int>(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        const TZizRow& ziz = rows[row];
        SetCell(row, zcNumber, ziz.Caption);
        SetCell(row, zcSlot, ziz.Slot);
        SetCell(row, zcPort, ziz.Port);
        SetCell(row, zcConnectionState, ziz.ConnectionState);
        SetCell(row, zcDescription, ziz.Description);
    }
}

void TZizPage::SetCell(int row, TColumn column, const QString& text)
{
    QTableWidgetItem* item = FList->item(row, column);
    // Missing cells, as in rows just added, get a new item; existing ones change text only when it
    // differs.
    if (!item)
        FList->setItem(row, column, new QTableWidgetItem(text));
    else if (item->text() != text)
        item->setText(text);
}

int TZizPage::SelectedRow() const
{
    const QList<QTableWidgetSelectionRange> ranges = FList->selectedRanges();
    // Gives -1 unless the selection is exactly one range one row high.
    return ranges.size() == 1 && ranges.first().rowCount() == 1 ? ranges.first().topRow() : -1;
}

void TZizPage::LVZizSelectItem()
{
    const int row = SelectedRow();
    FDescription->setEnabled(row >= 0);
    FDescription->setText(row >= 0 ? FList->item(row, zcDescription)->text() : QString());
}

void TZizPage::SBZizOkClick()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    const QString text = FDescription->text();
    // Checked before anything changes, so a failing text leaves the model, the cell and the queue
    // as they were.
    if (!AgentCommands::FitsLatin1(text)) {
        FContext.Error(AgentCommands::Latin1Failure());
        return;
    }
    FSettings.LVZiz[row].Description = text;
    SetCell(row, zcDescription, text);
    AgentCommands::StoreZizDescription(row, text, FContext.Link.SendQueue());
}
