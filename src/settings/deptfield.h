// The department box of the default values dialog: a two-line text box that types by the
// individual entry window's department rules (frmKojin::deptKeyRule for each key,
// frmKojin::applyDeptChange for each change). This object only carries the box's keys, input
// method commits and changes to those rules; the rules themselves live with the individual
// window.
#pragma once

#include <QObject>
#include <QString>

class QPlainTextEdit;

class DeptFieldAdapter : public QObject {
public:
    // Installs the rules on `box` (owned by the box).
    static DeptFieldAdapter* install(QPlainTextEdit* box);

    // The department as stored: lines joined by CR LF.
    QString text() const;
    // Shows a stored department; the change rule runs on it as on any change.
    void setText(const QString& stored);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit DeptFieldAdapter(QPlainTextEdit* box);
    int caret() const;
    void setCaret(int storedPos);
    bool typeChar(const QString& ch);
    void changed();

    QPlainTextEdit* box_;
    bool inChange_ = false;
};
