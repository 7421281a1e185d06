#include "contaFonte.h"

#include "Exception.h"
#include "Fonts.h"
#include "StoredMeasurements.h"
#include "SysUtils.h"

#include <cstdlib>

TfrmContaFonte* frmContaFonte = nullptr;

namespace {

// The measuring square: pixels 100 to 200 of the client area on both axes.
constexpr int SquareFirst = 100;
constexpr int SquareLast = 200;
constexpr int FirstCharacter = 0x20;
constexpr int LastCharacter = 0xFE;

constexpr int Levels = 256;
constexpr int TargetStep = 20;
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
    for (QWidget* memo :
         {static_cast<QWidget*>(Memo1), static_cast<QWidget*>(Memo2), static_cast<QWidget*>(Memo3)})
        Anchor(memo, akTop | akRight | akBottom);
    QWidget::setTabOrder(Button1, Memo1);
    QWidget::setTabOrder(Memo1, Memo2);
    QWidget::setTabOrder(Memo2, Button2);
    QWidget::setTabOrder(Button2, Memo3);
    QWidget::setTabOrder(Memo3, Button3);
    SetMeasuringFont(DesignFont("Courier New", -11));

    Button1->OnClick = [this] { Button1Click(); };
    Button2->OnClick = [this] { Button2Click(); };
    Button3->OnClick = [this] { Button3Click(); };
    OnDestroy = [this] { FormDestroy(); };

    Memo1->SetText(StoredMeasurementText());
    FormCreate();
}

TfrmContaFonte::~TfrmContaFonte() = default;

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
    for (int c = FirstCharacter; c <= LastCharacter; ++c) {
        const char ch = static_cast<char>(c);
        PaintGlyphTile(ch);
        const int count = CountInkPixels();
        AddMeasurement(ch, count);
    }
    // Characters of equal count keep the order of their codes, so the space comes before the
    // no-break space, which inks nothing either.
    FMeasurements->CustomSort([](TStringList& list, int index1, int index2) {
        const int byCount = CompareByCount(list, index1, index2);
        if (byCount != 0)
            return byCount;
        return static_cast<uint8_t>(list.Get(index1)[0]) -
               static_cast<uint8_t>(list.Get(index2)[0]);
    });
    TStringList lines;
    for (int i = 0; i < FMeasurements->Count(); ++i)
        lines.Add(FMeasurements->Get(i) + "-" + IntToStr(FMeasurements->GetObject(i)));
    Memo1->Lines().Assign(lines);
}

void TfrmContaFonte::PaintGlyphTile(char ch) {
    TCanvas& canvas = Canvas();
    canvas.BrushColor = Qt::white;
    canvas.BrushSolid = true;
    canvas.FillRect(SquareFirst, SquareFirst, SquareLast, SquareLast);
    const std::string text(1, ch);
    // A font without advance or line height would tile forever.
    auto step = [](int value, const char* what) {
        if (value <= 0)
            throw Exception(Format("The font's %s is %d pixels; cannot measure", what, value));
        return value;
    };
    for (int y = SquareFirst; y < SquareLast; y += step(canvas.TextHeight("|"), "line height")) {
        int x = SquareFirst;
        do {
            canvas.TextOut(x, y, text);
            x += step(canvas.TextWidth(text), "advance");
        } while (x < SquareLast);
    }
}

int TfrmContaFonte::CountInkPixels() {
    const TCanvas& canvas = Canvas();
    int count = 0;
    for (int y = SquareFirst; y <= SquareLast; ++y)
        for (int x = SquareFirst; x <= SquareLast; ++x)
            if (canvas.Pixel(x, y) != 0xFFFFFF)
                ++count;
    return count;
}

void TfrmContaFonte::AddMeasurement(char ch, int count) {
    FMeasurements->AddObject(std::string(1, ch), count);
}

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
        characters.Add(line.substr(0, 1));
        countTexts.Add(CountText(line));
    }
    TStrings& ramp = Memo2->Lines();
    ramp.Clear();
    auto count = [&](int index) { return StrToInt(countTexts.Get(index)); };
    const int entries = countTexts.Count();
    for (int level = 0; level < Levels; ++level) {
        const int target = (Levels - 1 - level) * TargetStep;
        int n = 0;
        while (n < entries && count(n) < target)
            ++n;
        if (n == entries)
            --n;
        if (count(n) != target && std::abs(count(n) - target) >= std::abs(count(n - 1) - target))
            --n;
        ramp.Add(characters.Get(n));
    }
}

void TfrmContaFonte::Button3Click() {
    std::string accumulator;
    int items = 0;
    TStrings& table = Memo3->Lines();
    table.Clear();
    TStrings& ramp = Memo2->Lines();
    for (int i = 0; i < ramp.Count(); ++i) {
        accumulator += "'" + ramp.Get(i) + "',";
        if (++items == ItemsPerLine) {
            table.Add(accumulator);
            accumulator.clear();
            items = 0;
        }
    }
    if (!accumulator.empty())
        table.Add(accumulator);
}
