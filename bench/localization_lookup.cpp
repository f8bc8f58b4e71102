// Localized lookup of 10,000 terms in the current language against a plain
// hash-map lookup of the same strings, each giving the text back as a copy.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "Engine/App/Application.h"
#include "Engine/Localization/LanguageSource.h"
#include "Engine/Localization/Localization.h"
#include "Engine/Scene/GameObject.h"

namespace {

constexpr int kTerms = 10000;

std::string Term(int i) { return "Menu/Item_" + std::to_string(i); }
std::string Text(int i) { return "Translated text number " + std::to_string(i); }

void BM_LocalizedLookup(benchmark::State& state) {
    Engine::Application::ResetForTests();
    Engine::Localization::ResetForTests();
    std::string csv = "Key,English,Japanese\n";
    // Entry 7 becomes the row "Menu/Item_7,Translated text number 7,x". Neither terms nor texts
    // contain a comma or a quote, so the fields need no escaping.
    for (int i = 0; i < kTerms; ++i) csv += Term(i) + "," + Text(i) + ",x\n";
    auto source = Engine::GameObject::Create("Localization")->AddComponent<Engine::LanguageSource>();
    source->ImportCsv(csv);
    // The name has to match a column of the header row above.
    Engine::Localization::SetCurrentLanguage("English");
    // Built ahead so that putting the keys together is not timed.
    std::vector<std::string> terms;
    for (int i = 0; i < kTerms; ++i) terms.push_back(Term(i));
    std::string out;
    for (auto _ : state)
        for (const auto& term : terms) {
            Engine::Localization::TryGetTranslation(term, out);
            benchmark::DoNotOptimize(out);
        }
    state.SetItemsProcessed(state.iterations() * kTerms);
}
BENCHMARK(BM_LocalizedLookup);

void BM_HashMapLookup(benchmark::State& state) {
    std::unordered_map<std::string, std::string> map;
    for (int i = 0; i < kTerms; ++i) map.emplace(Term(i), Text(i));
    std::vector<std::string> terms;
    for (int i = 0; i < kTerms; ++i) terms.push_back(Term(i));
    // Declared outside the loop so that its buffer is reused: copying a text into it allocates
    // only when the text exceeds the capacity it already has.
    std::string out;
    for (auto _ : state)
        for (const auto& term : terms) {
            // The result of find is used unchecked, which holds because the map and the list are
            // filled from the same Term(i) over the same range.
            out = map.find(term)->second;
            benchmark::DoNotOptimize(out);
        }
    state.SetItemsProcessed(state.iterations() * kTerms);
}
BENCHMARK(BM_HashMapLookup);

}  // namespace
