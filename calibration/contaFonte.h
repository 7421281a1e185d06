#pragma once
// The calibration window. It measures how many pixels of a 101 x 101 square each character
// of its font inks when the square is tiled with it (Memo1), picks from that list the
// character for each of 256 grey levels (Memo2), and writes the ramp as table text (Memo3).
// The program keeps it hidden; tessaro-cli calibrate runs its commands.

#include "Controls.h"
#include "Form.h"
#include "Memo.h"
#include "Strings.h"

#include <memory>
#include <string>

class TfrmContaFonte : public TForm {
public:
    TfrmContaFonte();
    ~TfrmContaFonte() override;

    TButton* Button1;
    TMemo* Memo1;
    TMemo* Memo2;
    TButton* Button2;
    TMemo* Memo3;
    TButton* Button3;

    /// Measure: replaces Memo1 with a fresh measurement list, ascending by count.
    void Button1Click();
    void FormCreate();
    void FormDestroy();
    /// Select: replaces Memo2 with the character nearest each level's target count.
    void Button2Click();
    /// Table text: Memo2's lines as quoted items, 18 to a line, in Memo3.
    void Button3Click();

    /// Paints the measuring square white and tiles the character over it.
    void PaintGlyphTile(char ch);
    /// The samples of the square (both bounds included) that are not pure white.
    int CountInkPixels();
    void AddMeasurement(char ch, int count);

    /// Changes the font the characters are measured in (the window's and its canvas's).
    void SetMeasuringFont(const QFont& font);

    /// The measurement list the window starts with.
    static std::string StoredMeasurementText();

    /// The sorted entries of the last measurement; null outside the window's life.
    const TStringList* Measurements() const { return FMeasurements.get(); }

private:
    std::unique_ptr<TStringList> FMeasurements;
};

/// The comparison of the measure command's sort: count(index1) - count(index2).
int CompareByCount(TStringList& list, int index1, int index2);

extern TfrmContaFonte* frmContaFonte;
