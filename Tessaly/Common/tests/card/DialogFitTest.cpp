// Every dialog of the framework shows its whole text: the common dialog in
// both layouts, with and without a title, in each message form and button
// form, with a long heading and a long detail (a 120-character path), at the
// normal and at a larger font; the add-by-address dialog in each of its
// pages; the About box.
#include "DialogFit.h"

#include "card/CommonDialog.h"
#include "contract/ProductTexts.h"
#include "style/LookAndFeel.h"
#include "widgets/TessalyDialog.h"
#include "window/AboutBox.h"
#include "window/AddByIpAddressWidget.h"
#include "window/MainWindowDialogLineEdit.h"
#include "widgets/BusyButton.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>

#include <functional>

namespace {

using DialogFitTest = DialogFit::Fixture;

// The long texts a common dialog is given.
QString longHeading()
{
    return QStringLiteral("Your %1 needs a software update.").arg(DialogFit::longDeviceName());
}
QString longDetail()
{
    return QStringLiteral("The firmware package \"data-bd6c.bin\" is missing from %1.")
        .arg(DialogFit::longPath());
}

TEST_F(DialogFitTest, TheCommonDialogHoldsLongTextsInEveryForm)
{
    struct Message
    {
        const char *name;
        std::function<void(CommonDialog &)> set;
    };
    const Message messages[] = {
        {"two-part-short",
         [](CommonDialog &d) { d.setMessage(QStringLiteral("Update"), QStringLiteral("Text")); }},
        {"two-part-long", [](CommonDialog &d) { d.setMessage(longHeading(), longDetail()); }},
        {"two-line-text",
         [](CommonDialog &d) {
             d.setMessage(
                 QStringLiteral("Your Vorlant Mini Converter can have a software update."),
                 QStringLiteral("You can update this Vorlant Mini Converter to use the latest software "
                                "version.\nYou will still be able to use the Vorlant Mini Converter if "
                                "you do not update."));
         }},
        {"single-short", [](CommonDialog &d) { d.setMessage(QStringLiteral("Connection lost")); }},
        {"single-long", [](CommonDialog &d) { d.setMessage(longDetail()); }},
    };
    struct Buttons
    {
        const char *name;
        std::function<void(CommonDialog &)> show;
    };
    const Buttons buttonForms[] = {
        {"choice",
         [](CommonDialog &d) {
             d.showChoiceButtons(QStringLiteral("Update Later"), QStringLiteral("Update Now"));
         }},
        {"close", [](CommonDialog &d) { d.showCloseButton(QStringLiteral("Close")); }},
        {"progress",
         [](CommonDialog &d) {
             d.showProgress();
             d.setProgress(40);
         }},
        {"busy", [](CommonDialog &d) { d.showBusy(); }},
    };
    for (CommonDialog::Layout layout : {CommonDialog::Layout::Titled, CommonDialog::Layout::Fixed}) {
        for (bool titled : {true, false}) {
            if (layout == CommonDialog::Layout::Fixed && !titled)
                continue; // the fixed layout has no title in any case
            for (qreal scale : {1.0, 1.5}) {
                for (const Message &message : messages) {
                    for (const Buttons &buttons : buttonForms) {
                        const QString name =
                            QStringLiteral("common-%1-%2-%3-%4-x%5")
                                .arg(layout == CommonDialog::Layout::Titled ? "titled" : "fixed")
                                .arg(titled ? "title" : "untitled")
                                .arg(message.name, buttons.name)
                                .arg(scale);
                        SCOPED_TRACE(name.toStdString());
                        CommonDialog dialog(&window, layout);
                        DialogFit::enlargeFonts(&dialog, scale);
                        if (titled)
                            dialog.setTitle(QStringLiteral("Software Update"));
                        // Either order: the last call lays the dialog out.
                        message.set(dialog);
                        buttons.show(dialog);
                        dialog.show();
                        DialogFit::saveShot(&window, name);
                        EXPECT_EQ(DialogFit::problems(dialog.panel()), QStringList());
                        buttons.show(dialog);
                        message.set(dialog);
                        EXPECT_EQ(DialogFit::problems(dialog.panel()), QStringList());
                    }
                }
            }
        }
    }
}

// A text a shown dialog's label is given (a second reason added under the
// first) is laid out as the same text given at once: the label holds it and
// the panel grows with it. A text longer than the window holds scrolls
// inside the panel, which stays inside the window.
TEST_F(DialogFitTest, TheCommonDialogLaysOutATextChangedWhileShown)
{
    const QString reason = QStringLiteral("The Vorlant device refused a change. The device refused the change of "
                                          "its audio settings; the page shows the device's own values.");
    QStringList reasons;
    for (int i = 0; i < 40; ++i)
        reasons << reason;
    const struct
    {
        const char *name;
        QString added;
    } additions[] = {{"second-reason", reason}, {"forty-reasons", reasons.join(QLatin1Char('\n'))}};
    for (CommonDialog::Layout layout : {CommonDialog::Layout::Titled, CommonDialog::Layout::Fixed}) {
        for (bool twoPart : {true, false}) {
            for (const auto &addition : additions) {
                const QString name = QStringLiteral("common-changed-%1-%2-%3")
                                         .arg(layout == CommonDialog::Layout::Titled ? "titled" : "fixed")
                                         .arg(twoPart ? "two-part" : "single")
                                         .arg(addition.name);
                SCOPED_TRACE(name.toStdString());
                const QString first = QStringLiteral("The Vorlant device refused it.");
                const QString whole = first + QLatin1Char('\n') + addition.added;
                const auto setUp = [&](CommonDialog &dialog, const QString &text) {
                    dialog.setTitle(QStringLiteral("Vorlant device"));
                    if (twoPart)
                        dialog.setMessage(QStringLiteral("Recall Preset 1 failed."), text);
                    else
                        dialog.setMessage(text);
                    dialog.showCloseButton(QStringLiteral("Close"));
                    dialog.show();
                };
                CommonDialog dialog(&window, layout);
                setUp(dialog, first);
                QLabel *label = twoPart ? dialog.textLabel() : dialog.messageLabel();
                label->setText(whole);
                // The dialog hears of the change through the event loop.
                QCoreApplication::sendPostedEvents();
                DialogFit::saveShot(&window, name);
                EXPECT_EQ(DialogFit::problems(dialog.panel()), QStringList());

                CommonDialog atOnce(&window, layout);
                setUp(atOnce, whole);
                EXPECT_EQ(dialog.panel()->geometry(), atOnce.panel()->geometry());
                EXPECT_EQ(DialogFit::rectIn(label, dialog.panel()),
                          DialogFit::rectIn(twoPart ? atOnce.textLabel() : atOnce.messageLabel(), atOnce.panel()));
            }
        }
    }
}

TEST_F(DialogFitTest, TheAddByAddressDialogHoldsEachPage)
{
    for (qreal scale : {1.0, 1.5}) {
        AddByIpAddressWidget content;
        DialogFit::enlargeFonts(&content, scale);
        content.findChild<QLineEdit *>()->setText(QStringLiteral("255.255.255.255"));
        auto *dialog = new MainWindowDialog(addDeviceTitle(), &content, &window);
        DialogFit::enlargeFonts(dialog->panel()->findChild<QLabel *>(), scale);
        for (int state :
             {AddByIpAddressWidget::Input, AddByIpAddressWidget::Looking, AddByIpAddressWidget::NotFound}) {
            const QString name = QStringLiteral("add-by-address-%1-x%2").arg(state).arg(scale);
            SCOPED_TRACE(name.toStdString());
            content.setState(state);
            // The dialog follows its page's new text itself, through the
            // event loop.
            QCoreApplication::sendPostedEvents();
            DialogFit::saveShot(&window, name);
            EXPECT_EQ(DialogFit::problems(dialog->panel()), QStringList());
            // The page's message (and the busy indicator beside it) keep
            // a margin from the panel's sides however wide it grows.
            for (QWidget *part : {static_cast<QWidget *>(content.busyIndicator()),
                                  static_cast<QWidget *>(content.lookingLabel()),
                                  static_cast<QWidget *>(content.notFoundLabel())}) {
                if (!part->isVisibleTo(dialog->panel()))
                    continue;
                const QRect place = DialogFit::rectIn(part, dialog->panel());
                EXPECT_GE(place.left(), 20) << DialogFit::describe(part).toStdString();
                EXPECT_LE(place.right(), dialog->panel()->width() - 21) << DialogFit::describe(part).toStdString();
            }
        }
        content.setParent(nullptr);
        delete dialog;
    }
}

TEST_F(DialogFitTest, TheAboutBoxHoldsItsTexts)
{
    AboutBox box(&window);
    box.setIcon(productAboutIcon());
    box.setTitle(productTitle());
    box.setVersion(productVersionText());
    box.setYear(productYearText());
    EXPECT_EQ(box.size(), QSize(285, 288));
    const QList<AboutBox::Text> texts = box.texts();
    ASSERT_EQ(texts.size(), 3);
    // Under the picture, one under the other, inside the box, each holding
    // its text.
    int above = 52 + qRound(box.icon().height() / box.icon().devicePixelRatio());
    for (const AboutBox::Text &t : texts) {
        SCOPED_TRACE(t.text.toStdString());
        const QRect needed = QFontMetrics(t.font).boundingRect(t.band, Qt::AlignCenter, t.text);
        EXPECT_TRUE(t.band.contains(needed)) << needed.width() << " x " << needed.height();
        EXPECT_GE(t.band.top(), above);
        EXPECT_TRUE(box.rect().contains(t.band));
        above = t.band.bottom() + 1;
    }
    DialogFit::saveShot(&box, QStringLiteral("about"));
}

} // namespace
