/*
 * Draws the profiler pages of the debugger overlay and hands them out, path and window together,
 * through CreateProfilerWindows. The summary and the two pool pages read their figures anew at
 * each draw. The memory pages instead keep a snapshot: a button press runs TakeSample, which
 * copies facts out of the object registry, totals and sorts them, and later draws show that stored
 * result until the next press. Each window holds its own state, so sampling one page leaves the
 * others unchanged.
 */
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>

#include "Engine/Core/ObjectRegistry.h"
#include "Engine/Gui/Gui.h"
#include "RovuzoVurozarur/Runtime/Core/MemoryPool/MemoryPool.h"
#include "RovuzoVurozarur/Runtime/Core/ModuleSystem.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Marshal.h"
#include "RovuzoVurozarur/Runtime/Module/DebugerModule/Component/DebuggerFatal.h"
#include "RovuzoVurozarur/Runtime/Module/DebugerModule/Component/InformationWindows.h"
#include "RovuzoVurozarur/Runtime/Module/DebugerModule/Component/ScrollableDebuggerWindowBase.h"
#include "RovuzoVurozarur/Runtime/Module/ObjectPoolModule/IObjectPoolModule.h"
#include "RovuzoVurozarur/Runtime/Module/ObjectPoolModule/ObjectPoolBase.h"

namespace RovuzoVurozarur::DebuggerWindows {
namespace {

namespace Gui = Engine::Gui;
using Base = Debugger::ScrollableDebuggerWindowBase;
using Clock = std::chrono::system_clock;

std::string Bool(bool value) { return value ? "True" : "False"; }

// Formats in the machine's local time zone, to whole seconds. With a four-digit year the text
// takes 19 characters and a terminator, within the 32 bytes; localtime_r fills the caller's own
// struct rather than a shared one.
std::string LocalTime(Clock::time_point time) {
    const std::time_t seconds = Clock::to_time_t(time);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// A table row's first column: what the row leaves beside its fixed columns
// (`fixed` wide together), the text broken into lines there.
void FirstColumn(const std::string& text, float fixed) {
    // The tables using this have two fixed columns, hence two gaps. With 500 available, 240 fixed
    // and a spacing of 4, the column gets 500 - 240 - 8 = 252; the floor of 60 keeps it from
    // vanishing or going negative in a narrow window.
    Gui::Label(text, {std::max(60.0f, Gui::AvailableWidth() - fixed - 2 * Gui::Spacing()), 0, true});
}

// The rows here are constants except the last, which asks Marshal for its cached size at each
// draw; the zero sizes go through GetByteLengthString and read "0 Bytes".
class ProfilerInformationWindow final : public Base {
protected:
    void OnDrawScrollableWindow() override {
        Section("<b>Profiler Information</b>", [] {
            DrawItem("Supported", "False");
            DrawItem("Enabled", "False");
            DrawItem("Enable Binary Log", "False");
            DrawItem("Enable Allocation Callstacks", "False");
            DrawItem("Area Count", "0");
            for (const char* title :
                 {"Max Used Memory", "Script Heap Used Size", "Script Heap Reserved Size", "Used Heap Size",
                  "Total Allocated Memory", "Total Reserved Memory", "Total Unused Reserved Memory",
                  "Allocated Memory For Graphics Driver", "Temp Allocator Size"})
                DrawItem(title, GetByteLengthString(0));
            DrawItem("Marshal Cached HGlobal Size", GetByteLengthString(Utility::Marshal::CachedHGlobalSize()));
        });
    }
};

// The census windows read the engine's live-object registry, only when
// their button is pressed.
class RuntimeMemorySummaryWindow final : public Base {
public:
    struct Record {
        std::string Name;
        int Count = 0;
        std::int64_t Size = 0;
    };

    // Rebuilds the snapshot from nothing, so repeated presses don't add up. Mesh 100, Texture 300,
    // Mesh 50 gives a total of 3 objects and 450 bytes, with Mesh at 2 and 150 and Texture at 1
    // and 300; after the sort Texture stands first.
    void TakeSample() {
        _records.clear();
        _sampleTime = Clock::now();
        _sampleCount = 0;
        _sampleSize = 0;
        for (const Engine::LiveObject& object : Engine::ObjectRegistry::All()) {
            ++_sampleCount;
            _sampleSize += object.Size;
            auto record =
                std::find_if(_records.begin(), _records.end(), [&](const Record& r) { return r.Name == object.Type; });
            // The position returned by insert must replace the old end iterator, since growing the
            // vector invalidates it.
            if (record == _records.end()) record = _records.insert(_records.end(), Record{object.Type, 0, 0});
            ++record->Count;
            record->Size += object.Size;
        }
        std::sort(_records.begin(), _records.end(), RecordComparer);
    }

    // Largest first; equal sizes put fewer objects first, then by name.
    static bool RecordComparer(const Record& a, const Record& b) {
        if (a.Size != b.Size) return a.Size > b.Size;
        if (a.Count != b.Count) return a.Count < b.Count;
        // Names are unique among the records, so this last test leaves no ties and the same sample
        // always sorts the same way.
        return a.Name < b.Name;
    }

protected:
    void OnDrawScrollableWindow() override {
        Section("<b>Runtime Memory Summary</b>", [&] {
            if (Gui::Button("Take Sample", {0, 30})) TakeSample();
            // The minimum time marks that no sample was taken; a sample that found no objects
            // still sets the time and gets its heading. The return leaves just the lambda, so
            // Section still closes its box.
            if (_sampleTime == Clock::time_point::min()) {
                Gui::Label("<b>Please take sample first.</b>");
                return;
            }
            Gui::Label(fmt::format("<b>{} Objects ({}) obtained at {}.</b>", _sampleCount,
                                   GetByteLengthString(_sampleSize), LocalTime(_sampleTime)),
                       {0, 0, true});
            Gui::BeginHorizontal();
            // 240 is the sum of the two 120-wide columns after it; the three numbers must change
            // together, here and in the rows below.
            FirstColumn("<b>Type</b>", 240);
            Gui::Label("<b>Count</b>", {120, 0});
            Gui::Label("<b>Size</b>", {120, 0});
            Gui::EndHorizontal();
            for (const Record& record : _records) {
                Gui::BeginHorizontal();
                FirstColumn(record.Name, 240);
                Gui::Label(std::to_string(record.Count), {120, 0});
                Gui::Label(GetByteLengthString(record.Size), {120, 0});
                Gui::EndHorizontal();
            }
        });
    }

private:
    std::vector<Record> _records;
    Clock::time_point _sampleTime = Clock::time_point::min();
    int _sampleCount = 0;
    std::int64_t _sampleSize = 0;
};

class RuntimeMemoryInformationWindow final : public Base {
public:
    // Caps the drawn rows, not the sample: with 1000 objects the heading counts and sizes all 1000
    // while the table lists the 300 largest.
    static constexpr std::size_t SHOW_SAMPLE_COUNT = 300;

    struct Sample {
        std::string Name, Type;
        std::int64_t Size = 0;
        bool Highlight = false;
    };

    // `kind` is the registry's kind; "Object" lists every object.
    explicit RuntimeMemoryInformationWindow(std::string kind) : _kind(std::move(kind)) {}

    // Copies the objects of this window's kind, sorts them, then compares neighbours to count
    // probable duplicates. Counters and list are reset first, so each press stands alone.
    void TakeSample() {
        _sampleTime = Clock::now();
        _sampleSize = _duplicateSampleSize = 0;
        _duplicateSimpleCount = 0;
        _samples.clear();
        for (const Engine::LiveObject& object : Engine::ObjectRegistry::OfKind(_kind)) {
            _sampleSize += object.Size;
            _samples.push_back({object.Name, object.Type, object.Size});
        }
        // The duplicate pass looks just one entry back, so equal samples must be adjacent; the
        // comparer guarantees this by ordering on the same three fields that the pass tests.
        std::sort(_samples.begin(), _samples.end(), SampleComparer);
        // The first of a run of equal samples is the original; each further one a probable duplicate.
        for (std::size_t i = 1; i < _samples.size(); ++i) {
            const Sample& before = _samples[i - 1];
            Sample& sample = _samples[i];
            // Three samples alike in name, type and a size of 64 leave the first plain and flag
            // two, adding 2 to the count and 128 bytes to the duplicate size. Equality of these
            // fields is a hint, as distinct objects can share them.
            if (sample.Name == before.Name && sample.Type == before.Type && sample.Size == before.Size) {
                sample.Highlight = true;
                ++_duplicateSimpleCount;
                _duplicateSampleSize += sample.Size;
            }
        }
    }

    static bool SampleComparer(const Sample& a, const Sample& b) {
        if (a.Size != b.Size) return a.Size > b.Size;
        if (a.Type != b.Type) return a.Type < b.Type;
        return a.Name < b.Name;
    }

protected:
    void OnDrawScrollableWindow() override {
        Gui::Label(fmt::format("<b>{} Runtime Memory Information</b>", _kind));
        Gui::BeginVertical(true);
        if (Gui::Button(fmt::format("Take Sample for {}", _kind), {0, 30})) TakeSample();
        if (_sampleTime == Clock::time_point::min()) {
            Gui::Label(fmt::format("<b>Please take sample for {} first.</b>", _kind));
        } else if (_duplicateSimpleCount == 0) {
            Gui::Label(fmt::format("<b>{} {}s ({}) obtained at {}.</b>", _samples.size(), _kind,
                                   GetByteLengthString(_sampleSize), LocalTime(_sampleTime)),
                       {0, 0, true});
        } else {
            Gui::Label(fmt::format("<b>{} {}s ({}) obtained at {}, while {} {}s ({}) might be duplicated.</b>",
                                   _samples.size(), _kind, GetByteLengthString(_sampleSize), LocalTime(_sampleTime),
                                   _duplicateSimpleCount, _kind, GetByteLengthString(_duplicateSampleSize)),
                       {0, 0, true});
        }
        if (!_samples.empty()) {
            Gui::BeginHorizontal();
            FirstColumn(fmt::format("<b>{} Name</b>", _kind), 320);
            Gui::Label("<b>Type</b>", {240, 0});
            Gui::Label("<b>Size</b>", {80, 0});
            Gui::EndHorizontal();
            const auto flagged = [](const Sample& sample, std::string text) {
                return sample.Highlight ? fmt::format("<color=yellow>{}</color>", text) : text;
            };
            for (std::size_t i = 0; i < _samples.size() && i < SHOW_SAMPLE_COUNT; ++i) {
                const Sample& sample = _samples[i];
                Gui::BeginHorizontal();
                FirstColumn(flagged(sample, sample.Name), 320);
                Gui::Label(flagged(sample, sample.Type), {240, 0});
                Gui::Label(flagged(sample, GetByteLengthString(sample.Size)), {80, 0});
                Gui::EndHorizontal();
            }
        }
        Gui::EndVertical();
    }

private:
    std::string _kind;
    std::vector<Sample> _samples;
    Clock::time_point _sampleTime = Clock::time_point::min();
    std::int64_t _sampleSize = 0, _duplicateSampleSize = 0;
    int _duplicateSimpleCount = 0;
};

class ObjectPoolInformationWindow final : public Base {
public:
    // A failed lookup, by exception or null, ends as a null pointer: it is reported once here, and
    // the window then draws nothing instead of failing at each draw.
    void Initialize(const std::vector<std::any>&) override {
        try {
            // The pointer is kept for later draws, so the module must stay alive while this window
            // is drawn.
            _objectPool = ModuleSystem::GetModule<IObjectPoolModule>();
        } catch (const std::exception&) {
            _objectPool = nullptr;
        }
        if (!_objectPool) LogFatalGuarded("Object pool component is invalid.");
    }

protected:
    void OnDrawScrollableWindow() override {
        if (!_objectPool) return;
        Section("<b>Object Pool Information</b>",
                [&] { DrawItem("Object Pool Count", std::to_string(_objectPool->Count())); });
        for (ObjectPoolBase* pool : _objectPool->GetAllObjectPools(true)) DrawObjectPool(*pool);
    }

private:
    static void DrawObjectPool(const ObjectPoolBase& pool) {
        Gui::Label(fmt::format("<b>Object Pool: {}</b>", pool.FullName()));
        Gui::BeginVertical(true);
        DrawItem("Name", pool.Name());
        DrawItem("Type", pool.ObjectType().FullName());
        DrawItem("Auto Release Interval", fmt::format("{}", pool.AutoReleaseInterval()));
        DrawItem("Capacity", std::to_string(pool.Capacity()));
        DrawItem("Used Count", std::to_string(pool.Count()));
        DrawItem("Can Release Count", std::to_string(pool.CanReleaseCount()));
        DrawItem("Expire Time", fmt::format("{}", pool.ExpireTime()));
        DrawItem("Priority", std::to_string(pool.Priority()));
        Gui::BeginHorizontal();
        Gui::Label("<b>Name</b>");
        Gui::Label("<b>Locked</b>", {60, 0});
        // The third column follows the pool's mode: with multi-spawn on it shows the spawn count
        // as a number, otherwise True or False for in use. The row code below makes the same
        // choice, so the two must stay in step.
        Gui::Label(pool.AllowMultiSpawn() ? "<b>Count</b>" : "<b>In Use</b>", {60, 0});
        Gui::Label("<b>Flag</b>", {60, 0});
        Gui::Label("<b>Priority</b>", {60, 0});
        Gui::Label("<b>Last Use Time</b>", {120, 0});
        Gui::EndHorizontal();
        const std::vector<ObjectInfo> infos = pool.GetAllObjectInfos();
        if (infos.empty()) Gui::Label("<i>Object Pool is Empty ...</i>");
        for (const ObjectInfo& info : infos) {
            Gui::BeginHorizontal();
            Gui::Label(info.Name().empty() ? "<None>" : info.Name());
            Gui::Label(Bool(info.Locked()), {60, 0});
            Gui::Label(pool.AllowMultiSpawn() ? std::to_string(info.SpawnCount()) : Bool(info.IsInUse()), {60, 0});
            Gui::Label(Bool(info.CustomCanReleaseFlag()), {60, 0});
            Gui::Label(std::to_string(info.Priority()), {60, 0});
            Gui::Label(LocalTime(info.LastUseTime()), {120, 0});
            Gui::EndHorizontal();
        }
        Gui::EndVertical();
    }

    IObjectPoolModule* _objectPool = nullptr;
};

// Groups the pools by the module of their type and draws one table per module. Grouping and
// sorting are redone at each draw, so the tables follow new pools and changed counts.
class MemoryPoolPoolInformationWindow final : public Base {
protected:
    void OnDrawScrollableWindow() override {
        Section("<b>Memory Pool Information</b>", [] {
            DrawItem("Enable Strict Check", Bool(MemoryPool::EnableStrictCheck()));
            DrawItem("Memory Pool Count", std::to_string(MemoryPool::Count()));
        });
        // The returned state is stored before the tables are built, so a click changes the column
        // title, the names and the sort order in the same draw.
        _showFullClassName = Gui::Toggle(_showFullClassName, "Show Full Class Name");
        std::vector<std::pair<std::string, std::vector<MemoryPoolInfo>>> groups;  // in order of first type
        for (const MemoryPoolInfo& info : MemoryPool::GetAllMemoryPoolInfos()) {
            const std::string& module = info.Type()->ModuleName();
            // Finds the module's group by linear search; a missing one is appended with an empty
            // list, and insert gives back its position so the push below works in both cases.
            auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == module; });
            if (group == groups.end()) group = groups.insert(groups.end(), {module, {}});
            group->second.push_back(info);
        }
        for (auto& [module, infos] : groups) {
            Gui::Label(fmt::format("<b>Assembly: {}</b>", module));
            Gui::BeginVertical(true);
            Gui::BeginHorizontal();
            Gui::Label(_showFullClassName ? "<b>Full Class Name</b>" : "<b>Class Name</b>");
            for (const char* title :
                 {"<b>Unused</b>", "<b>Using</b>", "<b>Acquire</b>", "<b>Release</b>", "<b>Add</b>", "<b>Remove</b>"})
                Gui::Label(title, {60, 0});
            Gui::EndHorizontal();
            // Picks the name shown, and the sort below uses it too, so rows are ordered by what
            // the reader sees: A.Zed comes before B.Apple by full name, but Apple before Zed by
            // short name.
            const auto name = [this](const MemoryPoolInfo& info) -> const std::string& {
                return _showFullClassName ? info.Type()->FullName() : info.Type()->Name();
            };
            std::sort(infos.begin(), infos.end(), [&](const auto& a, const auto& b) { return name(a) < name(b); });
            if (infos.empty()) Gui::Label("<i>Memory Pool is Empty ...</i>");
            for (const MemoryPoolInfo& info : infos) {
                Gui::BeginHorizontal();
                Gui::Label(name(info));
                // These six counts must keep the order of the six titles above, as nothing but
                // position ties a number to its heading.
                for (int count : {info.UnusedMemoryCount(), info.UsingMemoryCount(), info.AcquireMemoryCount(),
                                  info.ReleaseMemoryCount(), info.AddMemoryCount(), info.RemoveMemoryCount()})
                    Gui::Label(std::to_string(count), {60, 0});
                Gui::EndHorizontal();
            }
            Gui::EndVertical();
        }
    }

private:
    bool _showFullClassName = false;
};

}  // namespace

std::vector<std::pair<std::string, std::shared_ptr<IDebuggerWindow>>> CreateProfilerWindows() {
    std::vector<std::pair<std::string, std::shared_ptr<IDebuggerWindow>>> windows{
        {"Profiler/Summary", std::make_shared<ProfilerInformationWindow>()},
        {"Profiler/Memory/Summary", std::make_shared<RuntimeMemorySummaryWindow>()}};
    for (const char* kind : {"All", "Texture", "Mesh", "Material", "Shader", "AnimationClip", "AudioClip", "Font",
                             "TextAsset", "DataAsset"}) {
        // The path and the registry kind differ in one case: the page at Profiler/Memory/All asks
        // for "Object", while Mesh uses "Mesh" for both. The std::string is needed because
        // comparing two char pointers would compare addresses.
        const std::string listed = std::string(kind) == "All" ? "Object" : kind;
        windows.emplace_back(std::string("Profiler/Memory/") + kind,
                             std::make_shared<RuntimeMemoryInformationWindow>(listed));
    }
    windows.emplace_back("Profiler/Object Pool", std::make_shared<ObjectPoolInformationWindow>());
    windows.emplace_back("Profiler/Reference Pool", std::make_shared<MemoryPoolPoolInformationWindow>());
    return windows;
}

}  // namespace RovuzoVurozarur::DebuggerWindows
