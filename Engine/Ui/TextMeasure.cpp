/*
 * Holds a pointer to the measure in use, which it never deletes, and a change counter;
 * uninstalling a measure already replaced leaves both alone.
 */
#include "Engine/Ui/TextMeasure.h"

namespace Engine {
namespace {

TextMeasure* current = nullptr;  // main thread only
unsigned generation = 0;

}  // namespace

TextMeasure* TextMeasure::Current() { return current; }

void TextMeasure::Install(TextMeasure* measure) {
    current = measure;
    ++generation;
}

void TextMeasure::Uninstall(const TextMeasure* measure) {
    if (current != measure) return;
    current = nullptr;
    ++generation;
}

unsigned TextMeasure::Generation() { return generation; }

}  // namespace Engine
