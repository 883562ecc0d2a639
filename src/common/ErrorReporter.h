#pragma once

#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

// Every failure the user must know of goes through here, in one of two kinds:
//
// A message is an event (a file set aside, a save that failed). It is written to stderr and
// offered to the window (messageRaised) once; the same text is not raised again while it is
// still shown, so a fault that recurs several times a second makes one box, not a stack.
//
// A lasting condition is a state (the trip log cannot take trips). It is raised under a key and
// stays until it is cleared under that key, however often it recurs; raising it again with
// another text replaces the text. The window shows every condition while it lasts; each change
// is written to stderr. Clearing it may leave a short notice (what came of it).
//
// Nothing here blocks: the window shows both without a modal loop.
class ErrorReporter : public QObject
{
    Q_OBJECT

public:
    explicit ErrorReporter(QObject* parent = nullptr);

    void report(const QString& message);
    // The window closed the message; the same text may be raised again.
    void acknowledge(const QString& message);

    bool isShown(const QString& message) const { return m_shown.contains(message); }
    QStringList shownMessages() const;
    int reportCount() const { return m_count; }

    // Raises the condition under key, or replaces its text.
    void raise(const QString& key, const QString& text);
    // Ends the condition under key, if raised; notice, when given, tells what came of it.
    void clear(const QString& key, const QString& notice = {});
    // A short notice of something done (shown for a while, no box).
    void notify(const QString& notice);
    bool isRaised(const QString& key) const { return m_conditions.contains(key); }
    QString condition(const QString& key) const { return m_conditions.value(key); }
    // The texts of the conditions that last now, in the order of their keys.
    QStringList conditions() const { return m_conditions.values(); }

Q_SIGNALS:
    void messageRaised(const QString& message);
    // A condition was raised, changed its text, or was cleared.
    void conditionsChanged();
    void noticeGiven(const QString& notice);

private:
    QSet<QString> m_shown;
    int m_count = 0;
    QMap<QString, QString> m_conditions;
};
