#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

// The small dialog in which the user renames a library or album. The description travels through it
// unchanged: its field lies outside the dialog's visible area.
class CLibraryEditDialog : public QDialog
{
    Q_OBJECT
public:
    CLibraryEditDialog(const QString &name, const QString &description, QWidget *parent = nullptr);

signals:
    void notifyLibrary(QString name, QString description);

private slots:
    // Refuses a blank name; otherwise emits the name (without control characters) and the description.
    void on_btnOK_clicked();
    void on_btnCancel_clicked();

private:
    void setupUi();
    void retranslateUi();

    QString m_strName;
    QString m_strDescription;
    QLabel *lblLibName = nullptr;
    QLineEdit *txtLibName = nullptr;
    QLabel *lblLibDes = nullptr;
    QLineEdit *txtLibDes = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
};
