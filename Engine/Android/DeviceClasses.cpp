// The Java classes of the stand-in device: the few parts of the Android
// framework, the advertising-id client and the app's install-referrer bridge
// that the SDK calls, answering from the device profile.
#include <algorithm>
#include <map>
#include <utility>

#include "Engine/Android/Detail/DeviceState.h"
#include "Engine/Android/Detail/JavaClassModel.h"
#include "Engine/Android/JavaClass.h"
#include "Engine/Android/JavaException.h"

namespace Engine::Android::Detail {
namespace {

// These shorthands let the tables below read like Java signatures. Object adds the class name that
// an argument must be assignable to.
const JavaParam Boolean{JavaType::Boolean};
const JavaParam Int{JavaType::Int};
const JavaParam Long{JavaType::Long};
const JavaParam Float{JavaType::Float};
const JavaParam String{JavaType::String};
const JavaParam Void{JavaType::Void};
JavaParam Object(std::string className) { return {JavaType::Object, std::move(className)}; }

using Body = std::function<JavaValue(const JavaObject& self, JavaArgs args)>;

// Method bodies index args and call std::get without checking, so they rely on the call having
// been matched against params first. A body must therefore agree with its own parameter list: Int
// is read as std::int32_t and Long as std::int64_t.
JavaMethod Method(std::string name, std::vector<JavaParam> params, JavaParam result, Body body, int minSdk = 1) {
    return {std::move(name), false, std::move(params), std::move(result), minSdk, std::move(body)};
}
JavaMethod StaticMethod(std::string name, std::vector<JavaParam> params, JavaParam result, Body body, int minSdk = 1) {
    return {std::move(name), true, std::move(params), std::move(result), minSdk, std::move(body)};
}
// The result is Void because the new object already exists when the body runs: it arrives as self,
// and the body fills in its state.
JavaMethod Constructor(std::vector<JavaParam> params, Body body) {
    return Method("<init>", std::move(params), Void, std::move(body));
}
JavaField Field(std::string name, JavaParam type, std::function<JavaValue(const JavaObject&)> read) {
    return {std::move(name), false, std::move(type), std::move(read)};
}
JavaField StaticField(std::string name, JavaParam type, std::function<JavaValue(const JavaObject&)> read) {
    return {std::move(name), true, std::move(type), std::move(read)};
}

// A String argument; null reads as empty.
std::string Text(const JavaValue& value) {
    // get_if gives a null pointer when the value holds something other than a string, which is how
    // a Java null ends up as empty text. Callers that must tell null from empty use IsNull first.
    const auto* text = std::get_if<std::string>(&value);
    return text ? *text : std::string();
}
// Java null is the std::monostate alternative, which is also what a default-constructed JavaValue
// and a plain return {} produce.
bool IsNull(const JavaValue& value) { return std::holds_alternative<std::monostate>(value); }
// The reverse of Text: empty text becomes Java null, for settings whose absence the profile
// expresses as an empty string.
JavaValue NullOr(std::string text) { return text.empty() ? JavaValue() : JavaValue(std::move(text)); }

// Copied from the profile when getPackageInfo runs, so a PackageInfo object keeps its values even
// if the profile changes afterwards.
struct PackageInfoState {
    std::int32_t VersionCode;
    std::int64_t FirstInstallTime;
};
// Language and country are taken together in getDefault, so both getters of one Locale object
// describe the same profile.
struct LocaleState {
    std::string Language;
    std::string Country;
};

// The settings pages of the system and the API level that brought them;
// other actions have a handler on every device.
int MinSdkOfAction(const std::string& action) {
    // Compared with SdkInt in startActivity: on a device of level 25 this page cannot be started,
    // on level 26 it can. An action added here needs the first level that has it.
    if (action == "android.settings.APP_NOTIFICATION_SETTINGS") return 26;
    return 1;
}

// A service the device lacks and a name not listed here both give Java null rather than an
// exception, so the app has to check the result before using it.
JavaValue SystemService(const std::string& name) {
    const DeviceProfile profile = CurrentProfile();
    if (name == "vibrator") return profile.HasVibrator ? MakeObject("android.os.Vibrator") : JavaValue();
    if (name == "phone") return profile.HasTelephony ? MakeObject("android.telephony.TelephonyManager") : JavaValue();
    if (name == "notification") return MakeObject("android.app.NotificationManager");
    return {};
}

// What Activity and Application both answer as an android.content.Context.
std::vector<JavaMethod> ContextMethods() {
    // Builds a fresh list for each caller, so ActivityClass can append startActivity without the
    // Application class gaining it.
    return {
        Method("getPackageName", {}, String, [](auto&, auto) { return JavaValue(CurrentProfile().PackageName); }),
        Method("getPackageManager", {}, Object("android.content.pm.PackageManager"),
               [](auto&, auto) { return JavaValue(MakeObject("android.content.pm.PackageManager")); }),
        Method("getApplicationInfo", {}, Object("android.content.pm.ApplicationInfo"),
               [](auto&, auto) {
                   // The state is the bare std::int32_t that the uid field reads back. StateOf
                   // uses any_cast, which needs exactly the stored type; a different integer type
                   // here would make that read throw std::bad_any_cast.
                   return JavaValue(MakeObject("android.content.pm.ApplicationInfo", CurrentProfile().ApplicationUid));
               }),
        Method("getApplicationContext", {}, Object("android.content.Context"),
               [](auto&, auto) { return JavaValue(MakeObject("android.app.Application")); }),
        Method("getResources", {}, Object("android.content.res.Resources"),
               [](auto&, auto) { return JavaValue(MakeObject("android.content.res.Resources")); }),
        Method("getContentResolver", {}, Object("android.content.ContentResolver"),
               [](auto&, auto) { return JavaValue(MakeObject("android.content.ContentResolver")); }),
        Method("getSystemService", {String}, Object("java.lang.Object"),
               [](auto&, JavaArgs args) { return SystemService(Text(args[0])); }),
    };
}

// Takes the shared context methods and adds what only the activity has: startActivity and the
// static currentActivity field. The supertypes let an activity object be passed where an Activity
// or a Context is expected.
JavaClassDef ActivityClass() {
    JavaClassDef activity{
        PlayerActivityClass, 1, {"android.app.Activity", "android.content.Context"}, ContextMethods(), {}};
    activity.Methods.push_back(
        Method("startActivity", {Object("android.content.Intent")}, Void, [](auto&, JavaArgs args) -> JavaValue {
            // Has to come before std::get, which would raise std::bad_variant_access on a null
            // argument instead of a Java exception.
            if (IsNull(args[0])) throw JavaException("java.lang.NullPointerException", "intent is null");
            const Intent& intent = JavaAccess::StateOf<Intent>(std::get<JavaObject>(args[0]));
            // The level is read at the moment of the call, so the same Intent may fail under one
            // profile and start under another.
            if (MinSdkOfAction(intent.Action) > CurrentProfile().SdkInt) {
                std::string shown = "act=" + intent.Action;
                // The data part appears only when the Intent has a URI: action A with data
                // "package:p" is shown as "act=A dat=package:p", without data as "act=A".
                if (!intent.Data.empty()) shown += " dat=" + intent.Data;
                throw JavaException("android.content.ActivityNotFoundException",
                                    "No Activity found to handle Intent { " + shown + " }");
            }
            // Reached only when the page exists, so StartedIntents does not list failed attempts.
            // The record is a copy, and extras put on the Intent later do not alter it.
            RecordStartedIntent(intent);
            return {};
        }));
    // Each read makes a new activity object, so two reads give different instances. The object's
    // class lists android.app.Activity as a supertype, which is what fits it to the declared field
    // type.
    activity.Fields.push_back(StaticField("currentActivity", Object("android.app.Activity"),
                                          [](auto&) { return JavaValue(MakeObject(PlayerActivityClass)); }));
    return activity;
}

JavaClassDef PackageManagerClass() {
    return {"android.content.pm.PackageManager",
            1,
            {},
            {Method("getPackageInfo", {String, Int}, Object("android.content.pm.PackageInfo"),
                    [](auto&, JavaArgs args) {
                        // A single snapshot supplies the name check, the version code and the
                        // install time, so they cannot come from two different profiles.
                        const DeviceProfile profile = CurrentProfile();
                        const std::string name = Text(args[0]);
                        // A null name reads as empty and so fails like an unknown package. The
                        // flags in args[1] have no effect on the answer.
                        if (name != profile.PackageName)
                            throw JavaException("android.content.pm.PackageManager$NameNotFoundException", name);
                        return JavaValue(MakeObject("android.content.pm.PackageInfo",
                                                    PackageInfoState{profile.VersionCode, profile.FirstInstallTimeMs}));
                    })},
            {}};
}

JavaClassDef VibratorClass() {
    // Handles the VibrationEffect overload. The effect already carries a complete Vibration, built
    // and checked by its factory method, so it is recorded as it is.
    auto vibrate = [](auto&, JavaArgs args) -> JavaValue {
        if (IsNull(args[0])) throw JavaException("java.lang.NullPointerException", "effect is null");
        RecordVibration(JavaAccess::StateOf<Vibration>(std::get<JavaObject>(args[0])));
        return {};
    };
    // hasVibrator can answer true outright because SystemService hands out this object only when
    // the profile has a vibrator. The two vibrate overloads differ in parameter type, and the one
    // taking an effect is absent below level 26.
    return {"android.os.Vibrator",
            1,
            {},
            {Method("hasVibrator", {}, Boolean, [](auto&, auto) { return JavaValue(true); }),
             Method("vibrate", {Long}, Void,
                    [](auto&, JavaArgs args) {
                        // A plain duration has neither an amplitude nor a predefined effect, hence
                        // the two zeros. The length is recorded as passed, without the range check
                        // that createOneShot makes.
                        RecordVibration({VibrationKind::Duration, std::get<std::int64_t>(args[0]), 0, 0});
                        return JavaValue();
                    }),
             Method("vibrate", {Object("android.os.VibrationEffect")}, Void, vibrate, 26)},
            {}};
}

// The factories only describe a vibration; nothing is recorded until the effect reaches
// Vibrator.vibrate. The class needs level 26 and createPredefined level 29, so on level 28
// createOneShot works while createPredefined is absent.
JavaClassDef VibrationEffectClass() {
    return {
        "android.os.VibrationEffect",
        26,
        {},
        {StaticMethod("createOneShot", {Long, Int}, Object("android.os.VibrationEffect"),
                      [](auto&, JavaArgs args) {
                          const auto milliseconds = std::get<std::int64_t>(args[0]);
                          const auto amplitude = std::get<std::int32_t>(args[1]);
                          // Zero is refused as well as negative lengths; 1 is the shortest
                          // accepted.
                          if (milliseconds <= 0)
                              throw JavaException("java.lang.IllegalArgumentException",
                                                  "timing must be positive, got " + std::to_string(milliseconds));
                          // -1 asks for the default amplitude and is let through before the range
                          // test. So -1, 1 and 255 pass, while 0, 256 and -2 throw.
                          if (amplitude != -1 && (amplitude < 1 || amplitude > 255))
                              throw JavaException("java.lang.IllegalArgumentException",
                                                  "amplitude must either be DEFAULT_AMPLITUDE, or between 1 and 255 "
                                                  "inclusive (amplitude=" +
                                                      std::to_string(amplitude) + ")");
                          return JavaValue(MakeObject("android.os.VibrationEffect",
                                                      Vibration{VibrationKind::OneShot, milliseconds, amplitude, 0}));
                      }),
         StaticMethod(
             "createPredefined", {Int}, Object("android.os.VibrationEffect"),
             [](auto&, JavaArgs args) {
                 // Only the effect id is meaningful here, so length and amplitude stay 0. The id
                 // is stored unchecked.
                 return JavaValue(MakeObject("android.os.VibrationEffect", Vibration{VibrationKind::Predefined, 0, 0,
                                                                                     std::get<std::int32_t>(args[0])}));
             },
             29)},
        {}};
}

// An Intent object holds an Intent record as its state: the constructors create it, putExtra edits
// it in place, and startActivity reads it.
JavaClassDef IntentClass() {
    return {"android.content.Intent",
            1,
            {},
            {Constructor({String},
                         [](const JavaObject& self, JavaArgs args) {
                             // Assigns the std::any itself, because a new object has no Intent in
                             // it yet and StateOf would throw std::bad_any_cast.
                             JavaAccess::Instance(self)->State = Intent{Text(args[0]), {}, {}, {}};
                             return JavaValue();
                         }),
             Constructor({String, Object("android.net.Uri")},
                         [](const JavaObject& self, JavaArgs args) {
                             std::string data;
                             // A null Uri is allowed and leaves the data empty, the same as the
                             // constructor that takes only an action. Otherwise the Uri's text is
                             // copied, so the Intent does not depend on the Uri object.
                             if (auto* uri = std::get_if<JavaObject>(&args[1]))
                                 data = JavaAccess::StateOf<std::string>(*uri);
                             JavaAccess::Instance(self)->State = Intent{Text(args[0]), std::move(data), {}, {}};
                             return JavaValue();
                         }),
             Method("putExtra", {String, String}, Object("android.content.Intent"),
                    [](const JavaObject& self, JavaArgs args) {
                        // A repeated key replaces the earlier value, and a null value is stored as
                        // empty text.
                        JavaAccess::StateOf<Intent>(self).StringExtras[Text(args[0])] = Text(args[1]);
                        // Returns the same object, not a copy, so chained putExtra calls all
                        // change one Intent.
                        return JavaValue(self);
                    }),
             Method("putExtra", {String, Int}, Object("android.content.Intent"),
                    [](const JavaObject& self, JavaArgs args) {
                        // Integers go to a container of their own, so an integer and a string put
                        // under the same key are both kept.
                        JavaAccess::StateOf<Intent>(self).IntExtras[Text(args[0])] = std::get<std::int32_t>(args[1]);
                        return JavaValue(self);
                    })},
            {}};
}

JavaClassDef UriClass() {
    return {"android.net.Uri",
            1,
            {},
            {StaticMethod("fromParts", {String, String, String}, Object("android.net.Uri"),
                          [](auto&, JavaArgs args) {
                              // Scheme and scheme-specific part are required, while the fragment
                              // may be null. The checks are needed because Text would quietly turn
                              // a null into an empty string.
                              if (IsNull(args[0])) throw JavaException("java.lang.NullPointerException", "scheme");
                              if (IsNull(args[1])) throw JavaException("java.lang.NullPointerException", "ssp");
                              // For example "package", "a.b" and a null fragment give
                              // "package:a.b"; with the fragment "x" the result is
                              // "package:a.b#x".
                              std::string text = Text(args[0]) + ":" + Text(args[1]);
                              // Tests for null rather than for empty text, so an empty fragment
                              // still adds the "#".
                              if (!IsNull(args[2])) text += "#" + Text(args[2]);
                              // The state is a plain std::string, the type that toString and the
                              // Intent constructor ask for.
                              return JavaValue(MakeObject("android.net.Uri", std::move(text)));
                          }),
             Method("toString", {}, String,
                    [](const JavaObject& self, auto) { return JavaValue(JavaAccess::StateOf<std::string>(self)); })},
            {}};
}

JavaClassDef LocaleClass() {
    return {"java.util.Locale",
            1,
            {},
            {StaticMethod("getDefault", {}, Object("java.util.Locale"),
                          [](auto&, auto) {
                              // Reads the profile once, so language and country belong together
                              // even if another thread calls SetProfile in between.
                              const DeviceProfile profile = CurrentProfile();
                              return JavaValue(MakeObject("java.util.Locale",
                                                          LocaleState{profile.LocaleLanguage, profile.LocaleCountry}));
                          }),
             Method("getLanguage", {}, String,
                    [](const JavaObject& self, auto) {
                        return JavaValue(JavaAccess::StateOf<LocaleState>(self).Language);
                    }),
             Method("getCountry", {}, String,
                    [](const JavaObject& self, auto) {
                        return JavaValue(JavaAccess::StateOf<LocaleState>(self).Country);
                    })},
            {}};
}

JavaClassDef AdvertisingIdClientClass() {
    return {
        "com.google.android.gms.ads.identifier.AdvertisingIdClient",
        1,
        {},
        {StaticMethod("getAdvertisingIdInfo", {Object("android.content.Context")},
                      Object("com.google.android.gms.ads.identifier.AdvertisingIdClient$Info"),
                      [](auto&, JavaArgs args) {
                          // The null check comes first, so a null context gives
                          // NullPointerException even on a device without the advertising-id
                          // service.
                          if (IsNull(args[0])) throw JavaException("java.lang.NullPointerException", "context");
                          const DeviceProfile profile = CurrentProfile();
                          // Only a missing id means that the service is unavailable. An id that is
                          // present but empty is returned like any other.
                          if (!profile.AdvertisingId)
                              throw JavaException(
                                  "com.google.android.gms.common.GooglePlayServicesNotAvailableException", "");
                          // Stores the string inside the optional, not the optional itself,
                          // because getId reads the state as std::string.
                          return JavaValue(MakeObject("com.google.android.gms.ads.identifier.AdvertisingIdClient$Info",
                                                      *profile.AdvertisingId));
                      })},
        {}};
}

// Gathers the whole class table. Lookup is by name, so the order does not matter, but a second
// entry with the same name would never be found. Names such as android.content.Context occur only
// as supertypes or signature types and have no entry here.
std::vector<JavaClassDef> BuildClasses() {
    std::vector<JavaClassDef> classes;
    classes.push_back(ActivityClass());
    // Shares the context methods with the activity but has no startActivity, so a call to it on
    // the application context finds no such method.
    classes.push_back({"android.app.Application", 1, {"android.content.Context"}, ContextMethods(), {}});
    classes.push_back(PackageManagerClass());
    // Has fields only. Both read the PackageInfoState that getPackageInfo stored, not the current
    // profile.
    classes.push_back({"android.content.pm.PackageInfo",
                       1,
                       {},
                       {},
                       {Field("versionCode", Int,
                              [](const JavaObject& self) {
                                  return JavaValue(JavaAccess::StateOf<PackageInfoState>(self).VersionCode);
                              }),
                        Field("firstInstallTime", Long, [](const JavaObject& self) {
                            return JavaValue(JavaAccess::StateOf<PackageInfoState>(self).FirstInstallTime);
                        })}});
    // The state is the uid alone, placed there by getApplicationInfo.
    classes.push_back({"android.content.pm.ApplicationInfo", 1, {}, {}, {Field("uid", Int, [](const JavaObject& self) {
                           return JavaValue(JavaAccess::StateOf<std::int32_t>(self));
                       })}});
    classes.push_back({"android.content.res.Resources",
                       1,
                       {},
                       {Method("getConfiguration", {}, Object("android.content.res.Configuration"),
                               [](auto&, auto) {
                                   // The font scale is fixed when getConfiguration is called. To
                                   // see a later profile change the app has to ask for the
                                   // configuration again.
                                   return JavaValue(
                                       MakeObject("android.content.res.Configuration", CurrentProfile().FontScale));
                               })},
                       {}});
    classes.push_back(
        {"android.content.res.Configuration", 1, {}, {}, {Field("fontScale", Float, [](const JavaObject& self) {
             return JavaValue(JavaAccess::StateOf<float>(self));
         })}});
    // Has no members of its own; it exists so that getContentResolver has something to return and
    // Settings$Secure.getString an object to accept.
    classes.push_back({"android.content.ContentResolver", 1, {}, {}, {}});
    classes.push_back({"android.provider.Settings$Secure",
                       1,
                       {},
                       {StaticMethod("getString", {Object("android.content.ContentResolver"), String}, String,
                                     [](auto&, JavaArgs args) {
                                         // Other setting names, null included, answer null instead
                                         // of throwing. The resolver argument is not looked at.
                                         if (Text(args[1]) != "android_id") return JavaValue();
                                         return NullOr(CurrentProfile().AndroidId);
                                     })},
                       {}});
    // The class is present at level 1, so the app can read the level on any device before it calls
    // something newer. The value comes from the profile at each read.
    classes.push_back({"android.os.Build$VERSION", 1, {}, {}, {StaticField("SDK_INT", Int, [](auto&) {
                           return JavaValue(CurrentProfile().SdkInt);
                       })}});
    // The limit of 24 sits on the method, not on the class: on level 23 the service object is
    // still handed out, but areNotificationsEnabled is absent.
    classes.push_back({"android.app.NotificationManager",
                       1,
                       {},
                       {Method(
                           "areNotificationsEnabled", {}, Boolean,
                           [](auto&, auto) { return JavaValue(CurrentProfile().NotificationsEnabled); }, 24)},
                       {}});
    classes.push_back(VibratorClass());
    classes.push_back(VibrationEffectClass());
    // As with the notification manager, only the method needs level 24. Whether the app gets this
    // object at all depends on HasTelephony in SystemService.
    classes.push_back({"android.telephony.TelephonyManager",
                       1,
                       {},
                       {Method(
                           "getDataNetworkType", {}, Int,
                           [](auto&, auto) { return JavaValue(CurrentProfile().DataNetworkType); }, 24)},
                       {}});
    classes.push_back(IntentClass());
    classes.push_back(UriClass());
    classes.push_back(LocaleClass());
    classes.push_back(AdvertisingIdClientClass());
    // Instances come from getAdvertisingIdInfo and keep the id they were made with.
    classes.push_back(
        {"com.google.android.gms.ads.identifier.AdvertisingIdClient$Info",
         1,
         {},
         {Method("getId", {}, String,
                 [](const JavaObject& self, auto) { return JavaValue(JavaAccess::StateOf<std::string>(self)); })},
         {}});
    // The method returns nothing: the answer goes to the named object and method as a message.
    // With a delay of 0 on the main thread that message is sent before this call returns, so the
    // app must be ready for it beforehand.
    classes.push_back({"com.olvarin.InstallReferrerBridge",
                       1,
                       {},
                       {StaticMethod("queryInstallReferrer", {String, String}, Void,
                                     [](auto&, JavaArgs args) {
                                         QueryInstallReferrer(Text(args[0]), Text(args[1]));
                                         return JavaValue();
                                     })},
                       {}});
    return classes;
}

}  // namespace

// The table is built on the first call, once even if several threads arrive together, and is not
// changed afterwards. Pointers into it therefore stay valid for the life of the process, which
// JavaInstance::Class needs.
const JavaClassDef* FindClassDef(std::string_view name) {
    // leaked: ProcessState.h
    static const std::vector<JavaClassDef>& classes = *new std::vector<JavaClassDef>(BuildClasses());
    // The match is exact and case-sensitive, with '$' before a nested class. MinSdk plays no part,
    // so a caller that cares about the API level has to compare it with SdkInt itself.
    auto found = std::find_if(classes.begin(), classes.end(), [&](const JavaClassDef& c) { return c.Name == name; });
    return found == classes.end() ? nullptr : &*found;
}

}  // namespace Engine::Android::Detail
