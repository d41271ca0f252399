#include "widgets/FileDialogs.h"

#include <QFileDialog>

namespace FileDialogs {

namespace {

Answerer &answererSlot()
{
    static Answerer answerer;
    return answerer;
}

QString ask(const Request &request)
{
    if (answererSlot())
        return answererSlot()(request);
    // The dialog belongs to the asking widget's window, never to the widget:
    // a page or a card may go while the dialog is open (its device went
    // away), and the dialog, which lives on the caller's stack, must not go
    // with it.
    QWidget *owner = request.parent ? request.parent->window() : nullptr;
    if (request.kind == Kind::Save)
        return QFileDialog::getSaveFileName(owner, request.title, request.directory, request.filter);
    return QFileDialog::getOpenFileName(owner, request.title, request.directory, request.filter);
}

} // namespace

QString openFileName(QWidget *parent, const QString &title, const QString &directory, const QString &filter)
{
    return ask(Request{Kind::Open, parent, title, directory, filter});
}

QString saveFileName(QWidget *parent, const QString &title, const QString &directory, const QString &filter)
{
    return ask(Request{Kind::Save, parent, title, directory, filter});
}

void setAnswerer(Answerer answerer)
{
    answererSlot() = std::move(answerer);
}

} // namespace FileDialogs
