/*
 * Builds the shared list behaviour of TStrings on its virtual Count, Get, GetObject, Clear and
 * AddObject. TStringList keeps text and object pairs in a vector and checks each index before use.
 * It sorts in place with a quicksort that calls the caller's comparison on two indices.
 */
#include "Strings.h"

#include "Exception.h"
#include "SysUtils.h"

void TStrings::IndexError(int index) {
    throw EStringListError(Format("List index out of bounds (%d)", index));
}

void TStrings::Assign(const TStrings& source) {
    // Without this check, Clear would empty the source before any line was copied from it.
    if (&source == this)
        return;
    Clear();
    for (int i = 0; i < source.Count(); ++i)
        AddObject(source.Get(i), source.GetObject(i));
}

std::string TStrings::Text() const {
    std::string text;
    for (int i = 0; i < Count(); ++i) {
        text += Get(i);
        // Example: the lines "a" and "b" give "a\r\nb\r\n".
        text += "\r\n";
    }
    return text;
}

void TStrings::SetText(const std::string& text) {
    Clear();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            Add(text.substr(start));
            break;
        }
        Add(text.substr(start, end - start));
        // A CR followed by LF counts as one break, but LF followed by CR counts as two. So
        // "a\r\n\r\nb" gives "a", "" and "b". Once the text ends after a break, no line is added,
        // and empty text leaves the list empty.
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n')
            ++start;
    }
}

void TStringList::CheckIndex(int index) const {
    if (index < 0 || index >= Count())
        IndexError(index);
}

std::string TStringList::Get(int index) const {
    CheckIndex(index);
    return FItems[static_cast<size_t>(index)].Text;
}

intptr_t TStringList::GetObject(int index) const {
    CheckIndex(index);
    return FItems[static_cast<size_t>(index)].Object;
}

int TStringList::AddObject(const std::string& text, intptr_t object) {
    FItems.push_back({text, object});
    return Count() - 1;
}

void TStringList::Assign(const TStrings& source) {
    if (&source == this)
        return;
    // A source of the same kind copies its whole vector, object slots included, with no call per
    // entry.
    if (auto* list = dynamic_cast<const TStringList*>(&source)) {
        FItems = list->FItems;
        return;
    }
    TStrings::Assign(source);
}

void TStringList::Exchange(int index1, int index2) {
    CheckIndex(index1);
    CheckIndex(index2);
    std::swap(FItems[static_cast<size_t>(index1)], FItems[static_cast<size_t>(index2)]);
}

void TStringList::CustomSort(const CompareFunction& compare) {
    if (Count() > 1)
        QuickSort(0, Count() - 1, compare);
}

// Hoare partitioning around the middle entry; the pivot index follows its entry when the
// entry is swapped away, so the comparison always sees the same pivot value.
void TStringList::QuickSort(int left, int right, const CompareFunction& compare) {
    while (left < right) {
        int i = left;
        int j = right;
        int pivot = left + (right - left) / 2;
        while (i <= j) {
            // A comparison that returns 0 for an entry against itself stops both scans at the
            // pivot at the latest, which keeps i and j inside left..right.
            while (compare(*this, i, pivot) < 0)
                ++i;
            while (compare(*this, j, pivot) > 0)
                --j;
            if (i <= j) {
                if (i != j) {
                    std::swap(FItems[static_cast<size_t>(i)], FItems[static_cast<size_t>(j)]);
                    if (pivot == i)
                        pivot = j;
                    else if (pivot == j)
                        pivot = i;
                }
                ++i;
                --j;
            }
        }
        // Recurse into the smaller half so the stack stays logarithmic.
        if (j - left < right - i) {
            if (left < j)
                QuickSort(left, j, compare);
            // The larger half goes on in this loop rather than through another call.
            left = i;
        } else {
            if (i < right)
                QuickSort(i, right, compare);
            right = j;
        }
    }
}
