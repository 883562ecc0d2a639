#include "ui/DeviceNameLabel.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>

#include <algorithm>

DeviceNameLabel::DeviceNameLabel(QLineEdit* edit) : QLabel(edit), m_edit(edit)
{
    setObjectName(QStringLiteral("DeviceName"));
    setAttribute(Qt::WA_TransparentForMouseEvents); // a click goes to the box and edits
    setAutoFillBackground(true);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A combo box takes the focus and the keys and hands them to its editor directly, past any
    // filter of the editor: they are watched on the box, the clicks on the editor.
    edit->installEventFilter(this);
    if (edit->parentWidget())
        edit->parentWidget()->installEventFilter(this);
    connect(edit, &QLineEdit::textChanged, this, &DeviceNameLabel::follow);
    follow();
}

QString DeviceNameLabel::deviceName(const QString& portText)
{
    const QString text = portText.trimmed();
    const qsizetype slash = std::max(text.lastIndexOf(u'/'), text.lastIndexOf(u'\\'));
    return slash >= 0 && slash + 1 < text.size() ? text.mid(slash + 1) : text;
}

bool DeviceNameLabel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit || watched == m_edit->parentWidget()) {
        switch (event->type()) {
        case QEvent::FocusIn: {
            // The user goes to the box (a click, Tab): the path shows for editing. The focus
            // the page hands its first control leaves the name in view.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            m_editing = reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason ||
                        reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
            follow();
            break;
        }
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
            m_editing = true;
            follow();
            break;
        case QEvent::FocusOut:
            m_editing = false;
            follow();
            break;
        case QEvent::Resize:
        case QEvent::FontChange:
        case QEvent::PaletteChange:
            follow();
            break;
        default:
            break;
        }
    }
    return QLabel::eventFilter(watched, event);
}

void DeviceNameLabel::follow()
{
    setPalette(m_edit->palette());
    setBackgroundRole(QPalette::Base);
    setForegroundRole(QPalette::Text);
    setGeometry(m_edit->rect());
    setIndent(1);
    // The name as large as the box's text, down to four fifths of it, and then shortened in
    // the middle, where a by-id name repeats what the list shows whole.
    const QString name = deviceName(m_edit->text());
    QFont font = m_edit->font();
    const int room = std::max(0, width() - 3);
    const int full = std::max(1, font.pixelSize() > 0 ? font.pixelSize() : font.pointSize());
    for (int size = full; size >= full * 4 / 5; --size) {
        font.pixelSize() > 0 ? font.setPixelSize(size) : font.setPointSize(size);
        if (QFontMetrics(font).horizontalAdvance(name) <= room)
            break;
    }
    setFont(font);
    setText(fontMetrics().elidedText(name, Qt::ElideMiddle, room));
    // While the box is edited, the whole text shows.
    QWidget* box = m_edit->parentWidget() ? m_edit->parentWidget() : m_edit;
    setVisible(!(m_editing && (box->hasFocus() || m_edit->hasFocus())));
}
