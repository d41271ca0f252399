#pragma once

#include <QLineEdit>

// The line edit of the dialogs that the host's footer menu opens. Return
// moves the focus on to the next field.
class MainWindowDialogLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    enum ValidatorType { NonEmptyText = 0, IpAddress = 1 };

    explicit MainWindowDialogLineEdit(QWidget *parent = nullptr);

    // 0: the shared non-empty validator; 1: the shared address validator;
    // any other value leaves the validator as it is.
    void setValidatorType(int type);

public slots:
    void onReturnPressed();
};
