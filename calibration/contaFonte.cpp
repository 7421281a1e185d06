/*
 * This is the calibration window, and its steps pass data to each other only through memo text, so
 * a user can edit between them. Button1 measures every code from 0x20 to 0xFE on the window's own
 * canvas and writes sorted "character-count" lines to Memo1. Button2 reads those lines, or the
 * stored table that Memo1 starts with, and picks one character per grey level into Memo2. Button3
 * formats Memo2 as quoted, comma-separated items in Memo3. FMeasurements exists only between
 * FormCreate and FormDestroy, and Button1 depends on it.
 */
#include "contaFonte.h"

#include "Exception.h"
#include "Fonts.h"
#include "GlyphCoverage.h"
#include "RampSelection.h"
#include "StoredMeasurements.h"
#include "SysUtils.h"

TfrmContaFonte* frmContaFonte = nullptr;

namespace {

constexpr int FirstCharacter = 0x20;
constexpr int LastCharacter = 0xFE;

constexpr int ItemsPerLine = 18;

TMemo* MakeMemo(QWidget* parent, int left, int top, int width, int height) {
    auto* memo = new TMemo(parent);
    memo->SetDesignFont(DesignFont("Courier New", -11));
    memo->SetWordWrap(true);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    SetBounds(memo, left, top, width, height);
    return memo;
}

TButton* MakeButton(QWidget* parent, const QString& caption, int left, int top) {
    auto* button = new TButton(parent);
    button->setText(caption);
    SetBounds(button, left, top, 75, 25);
    return button;
}

// The count text of a measurement line: from its third character on. A count of 10,000 or
// more, which only a square read almost all as ink gives, is read whole; anything after the
// sixth character that is not a digit is ignored.
std::string CountText(const std::string& line) {
    if (line.size() < 3)
        return {};
    // For "A-1234" the end stays at 6, giving "1234". For "A-12345" the digit at index 6 extends
    // the end to 7, giving "12345".
    size_t end = std::min<size_t>(line.size(), 6);
    while (end < line.size() && line[end] >= '0' && line[end] <= '9')
        ++end;
    return line.substr(2, end - 2);
}

} // namespace

TfrmContaFonte::TfrmContaFonte() {
    SetCaption("ContaFonte (pixels por caractere em área de 100x100)");
    SetClientSize(601, 223);
    SetColor(palette().color(QPalette::Button));
    SetPosition(TPosition::poDefault);

    Button1 = MakeButton(this, "Button1", 24, 32);
    Memo1 = MakeMemo(this, 479, 8, 57, 207);
    Memo2 = MakeMemo(this, 542, 8, 57, 207);
    Button2 = MakeButton(this, "Button2", 120, 32);
    Memo3 = MakeMemo(this, 280, 8, 193, 207);
    Button3 = MakeButton(this, "Button3", 184, 80);
    // The memos keep their distance from the right and bottom edges as the window is resized.
    for (QWidget* memo :
         {static_cast<QWidget*>(Memo1), static_cast<QWidget*>(Memo2), static_cast<QWidget*>(Memo3)})
        Anchor(memo, akTop | akRight | akBottom);
    QWidget::setTabOrder(Button1, Memo1);
    QWidget::setTabOrder(Memo1, Memo2);
    QWidget::setTabOrder(Memo2, Button2);
    QWidget::setTabOrder(Button2, Memo3);
    QWidget::setTabOrder(Memo3, Button3);
    // Has to be set before any Button1 click, because the measurement tiles glyphs in the canvas's
    // font.
    SetMeasuringFont(DesignFont("Courier New", -11));

    Button1->OnClick = [this] { Button1Click(); };
    Button2->OnClick = [this] { Button2Click(); };
    Button3->OnClick = [this] { Button3Click(); };
    OnDestroy = [this] { FormDestroy(); };

    // Memo1 starts filled, so Button2 can build a ramp without a measurement being run first.
    Memo1->SetText(StoredMeasurementText());
    FormCreate();
}

TfrmContaFonte::~TfrmContaFonte() = default;

// Writes the same "character-count" lines that Button1 writes, one per entry, so CountText reads
// both the same way.
std::string TfrmContaFonte::StoredMeasurementText() {
    std::string text;
    for (const StoredMeasurement& m : StoredMeasurements) {
        text += static_cast<char>(m.Character);
        text += "-" + IntToStr(m.Count) + "\r\n";
    }
    return text;
}

void TfrmContaFonte::SetMeasuringFont(const QFont& font) {
    setFont(font);
    Canvas().Font = font;
    Canvas().FontColor = palette().color(QPalette::WindowText);
}

void TfrmContaFonte::FormCreate() {
    FMeasurements = std::make_unique<TStringList>();
}

void TfrmContaFonte::FormDestroy() {
    FMeasurements.reset();
}

void TfrmContaFonte::Button1Click() {
    Memo1->Lines().Clear();
    FMeasurements->Clear();
    // Measures 223 codes, including DEL and the undefined codes that WindowsCharacters leaves out.
    for (int c = FirstCharacter; c <= LastCharacter; ++c) {
        const char ch = static_cast<char>(c);
        PaintGlyphTile(ch);
        const int count = CountInkPixels();
        AddMeasurement(ch, count);
    }
    // The count difference is passed as the first count against 0, so CompareMeasurements returns
    // it when it is nonzero: counts 300 and 250 give 50. Equal counts give 0 against 0, and the
    // code difference decides.
    FMeasurements->CustomSort([](TStringList& list, int index1, int index2) {
        const int byCount = CompareByCount(list, index1, index2);
        return CompareMeasurements(byCount, static_cast<uint8_t>(list.Get(index1)[0]), 0,
                                   static_cast<uint8_t>(list.Get(index2)[0]));
    });
    TStringList lines;
    for (int i = 0; i < FMeasurements->Count(); ++i)
        lines.Add(FMeasurements->Get(i) + "-" + IntToStr(FMeasurements->GetObject(i)));
    Memo1->Lines().Assign(lines);
}

void TfrmContaFonte::PaintGlyphTile(char ch) {
    PaintMeasuringSquare(Canvas(), ch);
}

int TfrmContaFonte::CountInkPixels() {
    return CountSquareInk(Canvas());
}

void TfrmContaFonte::AddMeasurement(char ch, int count) {
    FMeasurements->AddObject(std::string(1, ch), count);
}

// Subtracts the counts that AddMeasurement stored with each character.
int CompareByCount(TStringList& list, int index1, int index2) {
    return static_cast<int>(list.GetObject(index1) - list.GetObject(index2));
}

void TfrmContaFonte::Button2Click() {
    TStringList characters;
    TStringList countTexts;
    TStrings& lines = Memo1->Lines();
    for (int i = 0; i < lines.Count(); ++i) {
        const std::string line = lines.Get(i);
        if (line.empty()) // an empty line measures no character
            continue;
        // The first byte of a line is its character, and the count text starts after the
        // separator.
        characters.Add(line.substr(0, 1));
        countTexts.Add(CountText(line));
    }
    TStrings& ramp = Memo2->Lines();
    ramp.Clear();
    // The text is parsed again on every read. SelectEntry expects ascending counts, which is the
    // order Button1 writes, so an edit to Memo1 has to keep that order.
    const std::function<int(int)> count = [&](int index) {
        return StrToInt(countTexts.Get(index));
    };
    // Adds 256 lines, one per level; level 0 aims at 5,100 samples, which is black.
    for (int level = 0; level < RampLevels; ++level)
        ramp.Add(characters.Get(SelectEntry(level, countTexts.Count(), count)));
}

void TfrmContaFonte::Button3Click() {
    std::string accumulator;
    int items = 0;
    TStrings& table = Memo3->Lines();
    table.Clear();
    TStrings& ramp = Memo2->Lines();
    for (int i = 0; i < ramp.Count(); ++i) {
        // Wraps each ramp character as 'c', and 256 of them make 14 full lines of 18 and a last
        // line of 4.
        accumulator += "'" + ramp.Get(i) + "',";
        if (++items == ItemsPerLine) {
            table.Add(accumulator);
            accumulator.clear();
            items = 0;
        }
    }
    // Adds the remaining items that did not fill a whole line.
    if (!accumulator.empty())
        table.Add(accumulator);
}
