#pragma once
// Lists of text lines. Strings are 8-bit Windows-1252 text; each entry has an integer
// "object" slot beside it, as the measuring code stores counts there.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

/// The abstract list interface shared by plain string lists and a memo's lines.
class TStrings {
public:
    virtual ~TStrings() = default;

    virtual int Count() const = 0;
    /// Fails with "List index out of bounds (%d)" outside 0..Count-1.
    virtual std::string Get(int index) const = 0;
    virtual intptr_t GetObject(int index) const = 0;
    virtual void Clear() = 0;
    virtual int AddObject(const std::string& text, intptr_t object) = 0;

    int Add(const std::string& text) { return AddObject(text, 0); }
    std::string operator[](int index) const { return Get(index); }

    /// Replaces the content with the source's lines (and object slots where kept).
    virtual void Assign(const TStrings& source);

    /// The lines joined, each followed by CR LF.
    std::string Text() const;
    /// Splits at CR LF, LF or CR; a final line break does not start another line.
    virtual void SetText(const std::string& text);

protected:
    [[noreturn]] static void IndexError(int index);
};

class TStringList : public TStrings {
public:
    using CompareFunction = std::function<int(TStringList& list, int index1, int index2)>;

    int Count() const override { return static_cast<int>(FItems.size()); }
    std::string Get(int index) const override;
    intptr_t GetObject(int index) const override;
    void Clear() override { FItems.clear(); }
    int AddObject(const std::string& text, intptr_t object) override;
    void Assign(const TStrings& source) override;

    void Exchange(int index1, int index2);
    /// Quicksort by the given comparison; not stable. A list of fewer than two entries is left
    /// alone.
    void CustomSort(const CompareFunction& compare);

private:
    struct Item {
        std::string Text;
        intptr_t Object;
    };
    void QuickSort(int left, int right, const CompareFunction& compare);
    void CheckIndex(int index) const;

    std::vector<Item> FItems;
};
