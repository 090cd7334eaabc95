/*
 * Builds a modal two-page notes editor and ties its memos to a dataset on demand. The constructor
 * makes the controls without a data source; EditMemos binds both memos to the caller's source,
 * runs the dialog and returns once it is closed, without telling how it was closed.
 */
#include "sales/documents/TfmEditMemo.h"

#include "platform/ui/DBMemo.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zav {

TfmEditMemo::TfmEditMemo(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("fmEditMemo"));
    auto* layout = new QVBoxLayout(this);
    pgctrlMemos = new QTabWidget(this);
    pgctrlMemos->setObjectName(QStringLiteral("pgctrlMemos"));
    pgctrlMemos->setTabPosition(QTabWidget::South);
    // The memo is made without a parent; addTab below puts it into the tab widget, which then owns
    // it.
    auto memo = [this](const char* name) {
        auto* m = new ui::DBMemo;
        m->setObjectName(QString::fromLatin1(name));
        m->setLineWrapMode(QPlainTextEdit::NoWrap);
        m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m->setTabChangesFocus(false);
        return m;
    };
    dbmMemo1 = memo("dbmMemo1");
    dbmMemo2 = memo("dbmMemo2");
    pgctrlMemos->addTab(dbmMemo1, QStringLiteral("Memo 1"));
    pgctrlMemos->addTab(dbmMemo2, QStringLiteral("Memo 2"));
    layout->addWidget(pgctrlMemos, 1);
    bbtAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    bbtAceptar->setObjectName(QStringLiteral("bbtAceptar"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bbtAceptar);
    layout->addLayout(buttons);
    // The memo's text reaches its field as the memo loses the keyboard,
    // which the button takes before it closes the dialog.
    connect(bbtAceptar, &QPushButton::clicked, this, &QDialog::accept);
    resize(520, 320);
}

void TfmEditMemo::EditMemos(data::DataSource* source, const QString& field1, const QString& field2)
{
    setWindowTitle(field1);
    pgctrlMemos->setCurrentIndex(0);
    dbmMemo1->setDataSource(source);
    dbmMemo1->setDataField(field1);
    dbmMemo2->setDataSource(source);
    dbmMemo2->setDataField(field2);
    dbmMemo1->setFocus();
    // exec() blocks until the dialog closes. The memos stay bound to source afterwards, until the
    // next call binds them anew.
    exec();
}

} // namespace zav
