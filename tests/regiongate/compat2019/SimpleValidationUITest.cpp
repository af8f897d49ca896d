// The validation status panel on real UI controls, driving a Compat2019 validator whose
// services are local servers: buttons, texts, slider, the loading and blocking panels.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/json/Json.h"
#include "engine/platform/Debug.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "regiongate/compat2019/Compat2019TestAnswers.h"
#include "regiongate/compat2019/RoundTripTime.h"
#include "regiongate/compat2019/SimpleValidationUI.h"
#include "regiongate/enhanced/LocalServicesFixture.h"

namespace compat2019 {
namespace {

using namespace engine;
using namespace testanswers;
using geotest::Reply;

// Each test gets fresh controls and four local servers that fail by default. A test prepares a
// cached outcome or a good route, makes the panel, then presses a button or calls the validator
// and reads the controls.
class SimpleValidationUITest : public geotest::LocalServicesFixture {
protected:
    void SetUp() override {
        LocalServicesFixture::SetUp();
        // Input state is static and outlives a test, so it is reset here and again in TearDown.
        Input::Reset();
        Screen::width = 800;
        Screen::height = 600;
        runtime->AddSystem(std::make_shared<InputSystem>(input));
        runtime->AddSystem(std::make_shared<ui::UiSystem>());
        for (const char* key : {"ip-api", "ipapi", "myip", "ipinfo"}) Server(key);
        // All four services answer 503 until a test routes one otherwise, so a single good route
        // decides the city that is shown.
        Server("ip-api").Route("/json/", Reply::Status(503));
        Server("ipapi").Route("/json/", Reply::Status(503));
        Server("myip").Route("/", Reply::Status(503));
        Server("ipinfo").Route("/json", Reply::Status(503));
        BuildControls();
    }
    void TearDown() override {
        LocalServicesFixture::TearDown();
        Input::Reset();
    }

    // A canvas with every control the panel can drive; the validate button covers 100..300 x 100..160.
    void BuildControls() {
        canvasObject = GameObject::Create("Canvas");
        canvasObject->AddComponent<ui::Canvas>();
        status = Control("status")->AddComponent<ui::Text>();
        city = Control("city")->AddComponent<ui::Text>();
        result = Control("result")->AddComponent<ui::Text>();
        GameObject* validate = Control("validate", {200, 130}, {200, 60});
        validate->AddComponent<ui::Image>();
        validateButton = validate->AddComponent<ui::Button>();
        // Covers 400..600 x 100..160, clear of the validate button, so a tap at (500, 130) can
        // reach this one alone.
        GameObject* clear = Control("clear", {500, 130}, {200, 60});
        clear->AddComponent<ui::Image>();
        clearButton = clear->AddComponent<ui::Button>();
        slider = Control("progress")->AddComponent<ui::Slider>();
        loading = Control("loading");
        blocked = Control("blocked");
        blocked->SetActive(false);
    }
    GameObject* Control(const std::string& name, glm::vec2 centre = {0, 0}, glm::vec2 size = {10, 10}) {
        GameObject* obj = ui::CreateUIObject(name, canvasObject);
        auto* rt = obj->GetComponent<ui::RectTransform>();
        // With both anchors on the canvas's zero corner, anchoredPosition counts from that corner
        // and sizeDelta is the full size, so the numbers passed in match the points that Tap uses.
        rt->anchorMin = rt->anchorMax = glm::vec2(0);
        rt->anchoredPosition = centre;
        rt->sizeDelta = size;
        return obj;
    }

    // The panel on an object of its own, with every control set; runs its first frame.
    SimpleValidationUI* MakePanel(GameObject* host = nullptr) {
        if (!host) host = GameObject::Create("ValidationPanel");
        // The callback sets the controls before the frame below, because the panel looks up its
        // validator and hooks up the buttons in its first frame.
        auto* p = host->AddComponent<SimpleValidationUI>([this](SimpleValidationUI& ui) {
            ui.statusText = status;
            ui.cityText = city;
            ui.resultText = result;
            ui.validateButton = validateButton;
            ui.clearCacheButton = clearButton;
            ui.progressSlider = slider;
            ui.loadingPanel = loading;
            ui.blockedPanel = blocked;
        });
        Frames(1);
        return p;
    }
    // Writes the record and its time as a pair, as the validator would find them after an earlier
    // run. The time is the present, so the entry is fresh and a validation is answered from it
    // without asking a service.
    void StoreCache(const std::string& cityName, bool isBlocked) {
        MultiAPIVerification r;
        r.success = true;
        r.city = cityName;
        r.confidence = 0.935f;
        r.voteCount = 3;
        r.consensusReached = true;
        r.isBlocked = isBlocked;
        r.accessAllowed = !isBlocked;
        Settings::SetString("IPValidation_CacheData", json::RecordToJson(r));
        Settings::SetString("IPValidation_CacheTime", FormatRoundTrip(regiongate::Now()));
    }
    // Press and release get a frame each, since the click lands in the frame that sees the
    // release.
    void Tap(glm::vec2 point) {
        input->TouchDown(1, point);
        Frames(1);
        input->TouchUp(1);
        Frames(1);
    }
    int AllRequestsSoFar() { return Requests("ip-api") + Requests("ipapi") + Requests("myip") + Requests("ipinfo"); }
    // Gives up at the limit of 2.0, so a verification that hangs fails the checks that follow
    // instead of stalling the run.
    int RunUntilIdle(SimpleValidationUI* p) {
        return RunUntil([p] { return !p->validator->isVerifying; }, 2.0f);
    }

    // Shared with the InputSystem added in SetUp, so touches scripted by a test reach the UI on
    // the next frame.
    std::shared_ptr<ScriptedInput> input = std::make_shared<ScriptedInput>();
    // These pointers don't own their objects. BuildControls fills them anew for each test, as
    // gtest constructs a new fixture every time.
    GameObject* canvasObject = nullptr;
    ui::Text* status = nullptr;
    ui::Text* city = nullptr;
    ui::Text* result = nullptr;
    ui::Button* validateButton = nullptr;
    ui::Button* clearButton = nullptr;
    ui::Slider* slider = nullptr;
    GameObject* loading = nullptr;
    GameObject* blocked = nullptr;
};

TEST_F(SimpleValidationUITest, TheFirstFrameFindsOrAddsTheValidatorAndShowsTheLoadingPanel) {
    // Both panels start opposite to what BuildControls left, so the checks can tell a panel that
    // the first frame changed from one it didn't touch.
    loading->SetActive(false);
    blocked->SetActive(true);
    auto* p = MakePanel();
    ASSERT_TRUE(p->validator);
    EXPECT_EQ(p->validator.get(), p->GetComponent<Compat2019IPValidator>()) << "added to the panel's object";
    EXPECT_TRUE(loading->activeSelf());
    EXPECT_TRUE(blocked->activeSelf()) << "not complete: left as it was";
    EXPECT_FALSE(p->validator->isVerifying) << "the panel does not verify by itself";
    EXPECT_EQ(AllRequestsSoFar(), 0);

    auto* host = GameObject::Create("WithValidator");
    // Added before the panel, so the panel must take up this one rather than add a second.
    auto* existing = host->AddComponent<Compat2019IPValidator>();
    EXPECT_EQ(MakePanel(host)->validator.get(), existing);
}

TEST_F(SimpleValidationUITest, ACachedOutcomeFillsTheTextsInTheFrameOfTheTap) {
    StoreCache("宁波", false);
    auto* p = MakePanel();
    input->TouchDown(1, {200, 130});
    Frames(1);
    input->TouchUp(1);
    Frames(1);  // the click lands in this frame and the cache answers inside it
    EXPECT_FALSE(p->validator->isVerifying);
    EXPECT_FALSE(loading->activeSelf());
    EXPECT_FALSE(blocked->activeSelf());
    EXPECT_EQ(city->text, "宁波");
    // The stored confidence of 0.935 is 93.5 percent and shows as 94.
    EXPECT_EQ(result->text, "城市: 宁波\n置信度: 94%\n投票数: 3\n共识: 是\n访问: 允许");
    EXPECT_EQ(status->text, "验证通过");
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
}

TEST_F(SimpleValidationUITest, ABlockedOutcomeCoversTheScreenUntilTheNextValidation) {
    StoreCache("上海", true);
    auto* p = MakePanel();
    // Invoke runs the listeners directly, and the cache answers inside the call, so the checks
    // need no frame in between.
    validateButton->onClick.Invoke();
    EXPECT_TRUE(blocked->activeSelf());
    EXPECT_EQ(status->text, "访问受限");
    EXPECT_NE(result->text.find("访问: 拒绝"), std::string::npos);
    // Without this the fresh blocked entry would answer the second press too, and the loading
    // state checked below would never be seen.
    p->validator->ClearCache();
    Server("ip-api").Route("/json/", Reply::Json(IpApi("宁波", "浙江省")));
    validateButton->onClick.Invoke();
    EXPECT_FALSE(blocked->activeSelf()) << "a new validation hides it at once";
    EXPECT_TRUE(loading->activeSelf());
    EXPECT_EQ(status->text, "验证中...");
    RunUntilIdle(p);
    EXPECT_EQ(city->text, "宁波");
    EXPECT_FALSE(blocked->activeSelf());
    EXPECT_FALSE(loading->activeSelf());
}

TEST_F(SimpleValidationUITest, AFailureLeavesTheOutcomeTextsAndTheBlockingPanel) {
    StoreCache("上海", true);
    auto* p = MakePanel();
    validateButton->onClick.Invoke();
    ASSERT_TRUE(blocked->activeSelf());
    // Copied as strings, because the controls themselves are compared with these values after the
    // failure.
    std::string shownCity = city->text, shownResult = result->text;

    p->validator->ClearCache();  // nothing to fall back on
    // Set up before the verification starts, so that the error it logs is captured.
    engine::LogCapture log;
    // Started on the validator and not through the button: a press would hide the blocking panel
    // at once, and the test could not show that a failure leaves it alone.
    p->validator->StartVerification();
    RunUntilIdle(p);
    EXPECT_EQ(status->text, "验证失败");
    EXPECT_FALSE(loading->activeSelf());
    EXPECT_TRUE(blocked->activeSelf());
    EXPECT_EQ(city->text, shownCity);
    EXPECT_EQ(result->text, shownResult);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "验证失败: 所有API验证都失败了"));
}

TEST_F(SimpleValidationUITest, PressingValidateWhileVerifyingOnlyResetsTheStatus) {
    Server("ip-api").Route("/json/", Reply::Json(IpApi("宁波", "浙江省")));
    auto* p = MakePanel();
    validateButton->onClick.Invoke();
    ASSERT_TRUE(p->validator->isVerifying);
    // A marker that the second press must overwrite. It shows that the panel resets its status
    // before the validator turns the request down with a warning.
    status->text = "something else";
    engine::LogCapture log;
    validateButton->onClick.Invoke();
    EXPECT_EQ(status->text, "验证中...");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "验证正在进行中..."));
    RunUntilIdle(p);
    // Counted on the service that succeeds at the first request, so a second verification would
    // show up as a second request.
    EXPECT_EQ(Server("ip-api").Requests().size(), 1u) << "one verification only";
}

TEST_F(SimpleValidationUITest, TheSliderFollowsTheProgress) {
    Server("ip-api").Route("/json/", Reply::Json(IpApi("宁波", "浙江省")));
    auto* p = MakePanel();
    // With no retries a failing service is tried once, which keeps the run short.
    p->validator->maxRetries = 0;
    std::vector<float> seen;
    // Added after the first frame, so whatever the panel does to the slider while starting is not
    // recorded.
    slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    validateButton->onClick.Invoke();
    RunUntilIdle(p);
    // The range from 0.1 to 0.8 is split over the four services in steps of 0.175: 0.1 + 0.175 =
    // 0.275, then 0.45, 0.625 and 0.8. The closing 1.0 marks completion.
    std::vector<float> expected = {0.1f, 0.275f, 0.45f, 0.625f, 0.8f, 1.0f};
    // An assertion rather than an expectation, since the loop below indexes seen by the expected
    // length.
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_FLOAT_EQ(seen[i], expected[i]) << i;
}

TEST_F(SimpleValidationUITest, ClearCacheForgetsTheCacheAndVerifiesAgain) {
    StoreCache("宁波", false);
    // A city other than the cached one, so the final text proves that the answer came from the
    // service.
    Server("ip-api").Route("/json/", Reply::Json(IpApi("温州", "浙江省")));
    auto* p = MakePanel();
    status->text = "kept";
    // Goes through real touch input, unlike the tests that call Invoke, so it also covers the
    // layout of the clear button. The click lands in the second frame, and the request is still
    // under way when the checks run.
    Tap({500, 130});
    EXPECT_TRUE(p->validator->isVerifying) << "the cache is gone, so the services are asked";
    EXPECT_EQ(status->text, "kept") << "the texts are not reset";
    RunUntilIdle(p);
    EXPECT_EQ(city->text, "温州");
}

TEST_F(SimpleValidationUITest, MissingControlsAreSkipped) {
    StoreCache("宁波", false);
    auto* p = GameObject::Create("Bare")->AddComponent<SimpleValidationUI>();
    // The validator is found or added in this frame, so StartValidation must not come before it.
    Frames(1);
    // No control is set on this panel, so each of the three calls runs with nothing to write to.
    // The city read at the end shows that the validation still completed from the cache.
    p->StartValidation();
    p->OnValidationFailed("x");
    p->OnProgressUpdate(0.5f);
    EXPECT_EQ(p->validator->GetLastResult()->city, "宁波");
}

TEST_F(SimpleValidationUITest, AnEndedPanelLeavesTheValidatorAndTheButtons) {
    auto* p = MakePanel();
    Compat2019IPValidator* v = p->validator.get();
    auto* other = GameObject::Create("Other")->AddComponent<Compat2019IPValidator>();
    // This panel has no buttons set, so the listener counts on the shared buttons below come from
    // the first panel alone.
    auto* panel = GameObject::Create("Panel2")->AddComponent<SimpleValidationUI>([&](SimpleValidationUI& ui) {
        ui.validator = other;  // replaced at the first frame by the validator of its own object
    });
    Frames(1);
    // One listener before the panel ends gives the zero afterwards its meaning.
    EXPECT_EQ(v->OnConsensusReached.listenerCount(), 1);
    // Destroys the panel component and not its object, so the validator beside it lives on and v
    // stays usable for the checks below.
    Destroy(p);
    Frames(1);
    EXPECT_EQ(v->OnConsensusReached.listenerCount(), 0);
    EXPECT_EQ(v->OnVerificationFailed.listenerCount(), 0);
    EXPECT_EQ(v->OnProgressUpdate.listenerCount(), 0);
    EXPECT_EQ(validateButton->onClick.listenerCount(), 0);
    EXPECT_EQ(clearButton->onClick.listenerCount(), 0);
    Tap({200, 130});  // nothing listens any more, and nothing breaks
    EXPECT_FALSE(v->isVerifying);
    EXPECT_NE(panel->validator.get(), other);
}

TEST_F(SimpleValidationUITest, TheSummaryHasFiveLines) {
    // The summary is built from the record alone, so no panel, control or frame is needed. Here
    // 0.4125 is 41.25 percent and shows as 41, while 93.5 shows as 94 in the cache test: the value
    // goes to the nearest whole percent.
    MultiAPIVerification r;
    r.city = "西安";
    r.confidence = 0.4125f;
    r.voteCount = 2;
    r.consensusReached = false;
    r.accessAllowed = false;
    EXPECT_EQ(SimpleValidationUI::ResultSummary(r), "城市: 西安\n置信度: 41%\n投票数: 2\n共识: 否\n访问: 拒绝");
}

}  // namespace
}  // namespace compat2019
