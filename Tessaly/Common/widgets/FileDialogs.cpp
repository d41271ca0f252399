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
    if (request.kind == Kind::Save)
        return QFileDialog::getSaveFileName(request.parent, request.title, request.directory, request.filter);
    return QFileDialog::getOpenFileName(request.parent, request.title, request.directory, request.filter);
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
