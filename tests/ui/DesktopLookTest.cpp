// The desktop's look: its colours followed as they change, emoji drawn as emoji, and an
// icon drawn for twice the scale.

#include "app/LauncherDlg.h"
#include "platform/Icon.h"
#include "res/Resource.h"
#include "tests/ui/ListEditFixture.h"

#include <QApplication>
#include <QGlyphRun>
#include <QIcon>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

using DesktopLookTest = ListEditFixture;

// Read-only fields are expected to use the window's colour as their background, not the colour of
// editable fields, and to take it anew when the palette changes under an open window.
TEST_F(DesktopLookTest, ReadOnlyFieldsFollowTheDesktopsColoursWhenTheyChange) {
    load(numbered(1));
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    // Window and Base get different colours, so a field that wrongly kept Base (0x10) in place of
    // Window (0x30) is noticed.
    dark.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
    dark.setColor(QPalette::Base, QColor(0x10, 0x10, 0x10));
    dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    CLauncherDlg dlg;
    UiScript()
        .then([&](QWidget* w) {
            // Dark comes first and light second, so the fields must change and also change back.
            for (const QPalette& desktop : {dark, light}) {
                QApplication::setPalette(desktop);
                settle();
                for (const int nID : {IDC_DISPLAY, IDC_COUNT}) {
                    const QPalette shown = control(w, nID)->palette();
                    EXPECT_EQ(shown.color(QPalette::Base), desktop.color(QPalette::Window)) << nID;
                    EXPECT_EQ(shown.color(QPalette::Text), desktop.color(QPalette::Text)) << nID;
                }
            }
            pressKey(w, Qt::Key_Escape);
        })
        .run([&] { dlg.DoModal(); });
    // The palette belongs to the application and outlives the dialog, so it is put back for the
    // tests that follow.
    QApplication::setPalette(light);
}

// A box is the font's glyph 0: no font of the fallbacks has the character.
TEST_F(DesktopLookTest, EmojiInATitleAreDrawnFromAnEmojiFontNotAsBoxes) {
    load(Entries{{"🔖 しおり 📚", "http://emoji.example/"}});
    CLauncherDlg dlg;
    UiScript()
        .then([](QWidget* w) {
            QWidget* titleBox = control(w, IDC_TITLE_BOX);
            // Lays the title out with the box's own font, so that Qt picks fallback fonts as it
            // would for that text there. Glyph runs exist only once a line has been created and
            // the layout ended.
            QTextLayout layout(items(titleBox).front(), titleBox->font());
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            // The text splits into runs by font. The Japanese part may use another font, so one
            // run from an emoji font is enough, while each glyph in each run must be a real one.
            bool bEmojiFont = false;
            for (const QGlyphRun& run : layout.glyphRuns()) {
                bEmojiFont |= run.rawFont().familyName().contains(QStringLiteral("Emoji"));
                for (const quint32 glyph : run.glyphIndexes())
                    EXPECT_NE(glyph, 0u) << run.rawFont().familyName().toStdString();
            }
            EXPECT_TRUE(bEmojiFont);
            pressKey(w, Qt::Key_Escape);
        })
        .run([&] { dlg.DoModal(); });
}

// Drawn for 64 pixels, not the 32-pixel picture with each pixel doubled.
TEST(DesktopLook, TheIconIsSharpAtTwiceTheScale) {
    // Asks for 32 by 32 at a ratio of 2, which gives 64 by 64 real pixels. Converting to one known
    // format makes the pixel values comparable.
    const QImage image = ToQIcon(AfxLoadIcon(IDR_MAINFRAME))
                             .pixmap(QSize(32, 32), 2.0)
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32);
    // Stops the test on another size, because the loop below reads up to row and column 63.
    ASSERT_EQ(image.size(), QSize(64, 64));
    bool bFiner = false;
    for (int y = 0; y < 64; y += 2) {
        for (int x = 0; x < 64; x += 2) {
            const QRgb pixel = image.pixel(x, y);
            // In a doubled picture each 2 by 2 block starting at even coordinates has a single
            // colour: (10, 20) equals (11, 20), (10, 21) and (11, 21). One block with a difference
            // proves finer detail.
            bFiner |= image.pixel(x + 1, y) != pixel || image.pixel(x, y + 1) != pixel ||
                      image.pixel(x + 1, y + 1) != pixel;
        }
    }
    EXPECT_TRUE(bFiner);
}

} // namespace
