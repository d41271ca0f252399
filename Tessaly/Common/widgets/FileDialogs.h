#pragma once

#include <QString>

#include <functional>

class QWidget;

// Every file dialog of a deliverable goes through these functions. The user
// picks a path in the system's file dialog, which is modal over the parent's
// window (the parent may go while it is open: callers check that they still
// exist when it returns); while a test has set an answerer, the answerer
// gives the path instead (empty: the user cancelled) and no dialog is shown.
namespace FileDialogs {

enum class Kind { Open, Save };

struct Request
{
    Kind kind = Kind::Open;
    QWidget *parent = nullptr;
    QString title;
    QString directory;
    QString filter;
};

using Answerer = std::function<QString(const Request &request)>;

// An existing file to read; empty when the user cancelled.
QString openFileName(QWidget *parent, const QString &title, const QString &directory, const QString &filter);
// A file to write; empty when the user cancelled.
QString saveFileName(QWidget *parent, const QString &title, const QString &directory, const QString &filter);

// Answers every dialog with the function instead of showing one; an empty
// function shows the real dialogs again.
void setAnswerer(Answerer answerer);

// Sets an answerer for the life of the object (a test's scope).
class ScopedAnswerer
{
public:
    explicit ScopedAnswerer(Answerer answerer) { setAnswerer(std::move(answerer)); }
    ~ScopedAnswerer() { setAnswerer(nullptr); }
    ScopedAnswerer(const ScopedAnswerer &) = delete;
    ScopedAnswerer &operator=(const ScopedAnswerer &) = delete;
};

} // namespace FileDialogs
