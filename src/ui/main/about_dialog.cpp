/*
 * The About window: an emblem drawn in code, the program's name and version, a description, the
 * path of the face landmark model, two link labels and an OK button, all laid out at a fixed size.
 * The links lead nowhere themselves; activating one only emits siteRequested or supportRequested
 * for the owner to handle. Their colour comes from ReadableLinkColour, checked against the window
 * background. It is written into each link's markup, so ColourLinks runs again at every showing
 * and after any palette or style change.
 */
#include "ui/main/about_dialog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/face/face_model.h"
#include "core/imaging/text_contrast.h"
#include "ui/widgets/qt_text.h"

namespace lixora {

// Every coordinate is a fraction of `size`, so the picture scales as a whole. At 128 the card
// spans x 17.92 to 110.08 and y 5.12 to 122.88. The pixmap starts transparent, so only the drawn
// shapes show.
QPixmap AboutDialog::DrawEmblem(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;

    // The photo card: a light sheet with a blue frame, a little taller than wide.
    const QRectF card(s * 0.14, s * 0.04, s * 0.72, s * 0.92);
    p.setPen(QPen(QColor(0x2B, 0x57, 0x9A), s * 0.04));
    p.setBrush(QColor(0xEE, 0xF4, 0xFB));
    p.drawRoundedRect(card, s * 0.05, s * 0.05);

    // The portrait: shoulders and head in one colour.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3C, 0x6E, 0xB4));
    // The shoulder ellipse reaches down to 1.16 × size, well below the card, so it is clipped to
    // the card's inside, inset by 2% of size. Clipping is turned off afterwards so that the markup
    // lines are not limited by it.
    p.setClipRect(card.adjusted(s * 0.02, s * 0.02, -s * 0.02, -s * 0.02));
    QPainterPath shoulders;
    shoulders.addEllipse(QRectF(s * 0.22, s * 0.66, s * 0.56, s * 0.5));
    p.drawPath(shoulders);
    p.drawEllipse(QRectF(s * 0.36, s * 0.22, s * 0.28, s * 0.36));
    p.setClipping(false);

    // The markup: the eye line and the top of the head, as the operator places them.
    p.setPen(QPen(QColor(0xE0, 0x40, 0x30), s * 0.02, Qt::DashLine));
    p.drawLine(QPointF(s * 0.2, s * 0.40), QPointF(s * 0.8, s * 0.40));
    p.drawLine(QPointF(s * 0.2, s * 0.21), QPointF(s * 0.8, s * 0.21));
    return pixmap;
}

// The version string is the LIXORA_VERSION macro, fixed when this file is compiled.
QString AboutDialog::ProgramVersion() { return QStringLiteral(LIXORA_VERSION); }

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("AboutDialog");
    setWindowTitle(Q("О программе"));

    auto* image = new QLabel(this);
    image->setObjectName("Image1");
    image->setPixmap(DrawEmblem(128));
    image->setAlignment(Qt::AlignTop);

    auto* title = new QLabel(Q("<b>Ликсора</b>"), this);
    title->setObjectName("TitleLabel");
    auto* version = new QLabel(Q("Версия ") + ProgramVersion(), this);
    version->setObjectName("VersionLabel");
    version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* description = new QLabel(
        Q("Программа для подготовки фотографий на документы. Она выравнивает снимок по линии глаз, "
          "вырезает кадр нужного формата с требуемыми полями и размером лица, помогает исправить "
          "тон и цвет, заменить фон и одежду, а затем напечатать одну или несколько фотографий "
          "на листе фотобумаги."),
        this);
    description->setObjectName("DescriptionLabel");
    description->setWordWrap(true);
    // A fixed width with word wrap makes the description grow downwards instead of widening the
    // window.
    description->setFixedWidth(320);

    // The landmark model the automatic markup reads (LIXORA_FACE_MODEL may name another).
    faceModel_ = new QLabel(Q("Модель лица: ") + Q(FaceModelPath()), this);
    faceModel_->setObjectName("FaceModelLabel");
    faceModel_->setWordWrap(true);
    faceModel_->setFixedWidth(320);
    faceModel_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // The text of these labels is set later by ColourLinks, not here.
    auto makeLink = [this](const char* name) {
        auto* link = new QLabel(this);
        link->setObjectName(name);
        link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        link->setCursor(Qt::PointingHandCursor);
        return link;
    };
    siteLink_ = makeLink("SiteLink");
    supportLink_ = makeLink("SupportLink");
    connect(siteLink_, &QLabel::linkActivated, this, &AboutDialog::siteRequested);
    connect(supportLink_, &QLabel::linkActivated, this, &AboutDialog::supportRequested);
    // Called only once both labels exist; ColourLinks skips a label that is still null.
    ColourLinks();

    auto* ok = new QPushButton(Q("ОК"), this);
    ok->setObjectName("OkBut");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* text = new QVBoxLayout;
    text->addWidget(title);
    text->addWidget(version);
    text->addWidget(description);
    text->addWidget(faceModel_);
    text->addSpacing(8);
    text->addWidget(siteLink_);
    text->addWidget(supportLink_);
    text->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(image);
    top->addLayout(text, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(ok, 0, Qt::AlignRight);
    // With SetFixedSize the dialog takes the layout's size hint and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString AboutDialog::FaceModelShown() const { return faceModel_->text(); }

void AboutDialog::ColourLinks() {
    // A rich-text link takes the palette's link colour, which the styles leave dark blue
    // even on their dark backgrounds.
    const QRgb background = palette().color(QPalette::Window).rgb();
    const QRgb preferred = palette().color(QPalette::Link).rgb();
    // name() gives the chosen colour as "#rrggbb", ready for the inline style attribute.
    const QString colour = QColor::fromRgb(ReadableLinkColour(background, preferred)).name();
    const std::pair<QLabel*, const char*> links[] = {{siteLink_, "Сайт программы"},
                                                     {supportLink_, "Техническая поддержка"}};
    for (const auto& [link, caption] : links)
        if (link) link->setText(QStringLiteral("<a href=\"#\" style=\"color:%1\">%2</a>").arg(colour, Q(caption)));
}

void AboutDialog::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // The base handler runs first, then the links are recoloured for the new palette or style.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) ColourLinks();
}

void AboutDialog::showEvent(QShowEvent* event) {
    ColourLinks();  // the style may have changed since the last showing
    QDialog::showEvent(event);
}

}  // namespace lixora
