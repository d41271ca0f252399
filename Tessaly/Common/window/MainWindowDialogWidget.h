#pragma once

#include <QFrame>

class CardPushButton;
class QVBoxLayout;

// The content frame of a dialog that the host's footer menu opens: the
// derived content's widgets above a right-aligned row of Close and Add.
class MainWindowDialogWidget : public QFrame
{
    Q_OBJECT

public:
    explicit MainWindowDialogWidget(QWidget *parent = nullptr);

    // Builds the frame; called by the derived content's constructor, which
    // adds its widgets in buildContents.
    void build(const QString &addText, const QString &closeText);

    void setAddEnabled(bool enabled);

    CardPushButton *addButton() const { return m_addButton; }
    CardPushButton *closeButton() const { return m_closeButton; }

    // Called when the user cancels the dialog's busy wait; does nothing here.
    virtual void busyWaitCancelled();

signals:
    void closePressed();

public slots:
    // Add: closes the dialog unless the content does more.
    virtual void onAddPressed();
    virtual void onClosePressed();

protected:
    virtual void buildContents(QVBoxLayout *layout) = 0;

private:
    CardPushButton *m_addButton = nullptr;
    CardPushButton *m_closeButton = nullptr;
};
