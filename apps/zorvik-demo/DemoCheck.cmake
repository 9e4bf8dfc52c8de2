# Runs the demo and checks its exit code and report lines.
#   cmake -DDEMO=path/to/zorvik-demo -DMODE=talk|stop|midtalk|movie|theatre|editor|friends|messages|selfie|group-photo|show-picture|ar|record|test-avatars|newcomer|gesture|volume
#         |experiences|record-replay|replay|replay-damaged|record-welcome-cast [-DRECORDING=FILE] [-DDAMAGE=cut|version|trailer] -P DemoCheck.cmake
# record-replay: with --record FILE --replay FILE, Cal plays Ada's fresh
#       recording: his milestones print and he hears both recorded voices at
#       their tones; his output is a WAV under --audio-out. FILE is RECORDING.
# record-welcome-cast: with --record FILE --welcome-cast FILE, a newcomer
#       boots with Ada's fresh recording as the welcome cast, presses its play
#       button, hears both recorded voices, and her device's second start does
#       not offer it; her output is a WAV under --audio-out.
# replay: with --replay RECORDING alone (a recording an earlier run made).
# replay-damaged: RECORDING cut in its header (DAMAGE=cut), its _version set
#       to 5 (version) or its trailer running past the end (trailer): exit 1
#       with "zorvik-demo: FILE: " and the player's line, Cal in his own session.
# theatre: with --theatre, Ada plays the tutorial movie, answers the
#       disclaimer and plays a movie from the theatre's grid alone; Ben joins
#       her there, plays it and his panel has no Play; both hear each other.
# talk: a short run in which both hear each other (exit 0, each listener's
#       report names the other's tone).
# stop: the relay stops before the join completes (exit 1, the first
#       milestone missed is named, and the run still ends by itself).
# friends: with --friends, Ada befriends Ben, Ben answers the request dialog
#       yes, both are friends, and the conversation's milestones still come.
# ar: with --ar, Ben switches to AR through his reality menu, places the
#       shipped Library on the floor ahead and finishes the start-up; its root
#       keeps its world pose in both apps and both go on hearing each other;
#       then Ben tunes the AR distance audio from Options, "AR Audio Debug"
#       (a finger held on each lower arrow till about 1 and 2), steps back
#       10 cm, and Ada's voice falls to 0.6 (4.4 dB).
# messages: with --messages, Ben opens the conversation with Ada from his
#       connections screen, Ada opens hers with Ben and types; Ben sees her
#       typing and gets her message; each closes it by its Close.
# newcomer: with --newcomer, Ben first starts on a fresh data folder: the
#       flow's stages and answers come in order up to "Ben finished
#       onboarding" (his first avatar on the way) and the connections
#       tutorial after it, one mail only, then the conversation's milestones.
# midtalk: the relay stops while they talk (at 27 s: Ben on his headset hears Ada from about 21 s): what each heard ends there (the
#       voice in flight and the playout buffer at most).
cmake_minimum_required(VERSION 3.25)

# Patterns one by one: a CMake list does not split inside square brackets.
set(n 0)
function(expect pattern)
  math(EXPR next "${n} + 1")
  set(n ${next} PARENT_SCOPE)
  set(pattern_${next} "${pattern}" PARENT_SCOPE)
endfunction()

if(MODE STREQUAL "talk")
  execute_process(COMMAND ${DEMO} --seconds 30 RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 240)
  set(expect_rc 0)
  expect("\\] Ada signed in: account [A-Z0-9]+, profile name \"Ada\"")
  expect("\\] Ada chose the phone's view on the reality menu: pressed \"Magic Window\"")
  expect("\\] Ben signed in: account [A-Z0-9]+, profile name \"Ben\"")
  expect("\\] Ben chose the headset's virtual reality on the reality menu: pressed \"Virtual Reality\"")
  expect("\\] Ben sees Ada on the connections screen: her bubble \"Ada\" shows on Ben's view")
  expect("\\] Ben chose Join on Ada's person menu: \"Attempting to join [^\"]* \\(ID: [A-Z0-9]+\\) with session ID ")
  expect("\\] Ben requested to join: \"Join request succeeded\"")
  expect("\\] Ada answered the join prompt: ")
  expect("\\] both members")
  expect("\\] Ben sees Ada's avatar dressed and seated: [1-9][0-9]* meshes merged, seat [0-9]")
  expect("\\] Ada sees Ben's avatar dressed and seated: [1-9][0-9]* meshes merged, seat [0-9]")
  expect("\\] Ben opened the menu: SystemMenu.OpenedClosed after a look at the menu ball of 1\\.[01][0-9] s")
  expect("\\] Ben opened the connections screen: ConnectionScreenUI.IsActive after selecting CONNECTIONS on his main menu")
  expect("\\] Ben decoded Ada's voice: \"OPUS SUPPORT IS ENABLED, DECODER CREATED :opus48k\"")
  expect("\\] Ada decoded Ben's voice: \"OPUS SUPPORT IS ENABLED, DECODER CREATED :opus48k\"")
  # Each voice plays from the speaker's avatar's head.
  expect("\\] Ada hears Ben above the voice threshold: [^\n]*, voice source 0\\.0000 m from the head bone")
  expect("\\] Ben hears Ada above the voice threshold: [^\n]*, voice source 0\\.0000 m from the head bone")
  # The strongest frequency within 1 Hz of the speaker's tone (the report's
  # own match), measured in the listener's louder ear.
  expect("Ada hears Ben: [1-9][0-9]*\\.[0-9] s heard, strongest 6(59\\.[0-9]|60\\.[0-9]) Hz \\(tone matched\\) at -[0-9]+\\.[0-9] dBFS in the (left|right) ear")
  expect("Ben hears Ada: [1-9][0-9]*\\.[0-9] s heard, strongest 4(39\\.[0-9]|40\\.[0-9]) Hz \\(tone matched\\) at -[0-9]+\\.[0-9] dBFS in the (left|right) ear")
  expect("median mic-to-ear delay [0-9]+ ms")
  # Each listener's level in its louder ear against what the voice chain
  # gives there (the speaker's microphone and device gain, the voice source's
  # volume, distance law and pan), within 1.5 dB.
  expect("Ada's level of Ben: -[0-9]+\\.[0-9] dBFS measured, -[0-9]+\\.[0-9] dBFS from the voice chain in the (left|right) ear [0-9.]+ m from the voice \\(level matched\\)")
  expect("Ben's level of Ada: -[0-9]+\\.[0-9] dBFS measured, -[0-9]+\\.[0-9] dBFS from the voice chain in the (left|right) ear [0-9.]+ m from the voice \\(level matched\\)")
  # The join's load, to its end.
  expect("\\] Ben loaded Ada's experience: \"ExperienceLibrary.SetCurrentExperience [^\n]*, then the load ended in ")
  expect("\nOK: Ada and Ben heard each other\n")
elseif(MODE STREQUAL "editor")
  # Ada, a first-time editor, makes her first avatar before Ben asks to join;
  # the rest follows (the visit, its selfie and its two loads put the join
  # some 30 s later). FILE is the picture as the stand-in received it.
  set(picture "${CMAKE_CURRENT_BINARY_DIR}/zorvik-demo-first-avatar.png")
  file(REMOVE "${picture}")
  # The longest scene: 95 simulated seconds of two users and the editor
  # (110 took some 290 s of real time in the sanitizer build).
  execute_process(COMMAND ${DEMO} --seconds 95 --edit-avatar "${picture}" RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE err TIMEOUT 410)
  set(expect_rc 0)
  expect("\\] Ada opened the avatar editor: experience \"[A-Za-z]+\" -> \"Customisation\"")
  expect("\\] Ben sees Ada busy: \"BusyState\" in Ada's presence from the relay")
  expect("\\] Ada chose an archetype: Continue at [0-9.]+ s led to the gate \"NewUserArchetypeGate\"")
  expect("\\] Ada left the avatar editor: experience \"Customisation\" -> \"[A-Za-z]+\" after the selfie's OK")
  expect("\n  Ada opened the editor again by her menu ball, AVATAR and its edit bubble\n")
  expect("\\] Ada took her profile picture: the stand-in holds the upload \"Selfie.png\" \\(image/png, 256 x 256, usage {\"zk_use\":\"zk_selfie\"}\\)")
  expect("\\] Ben requested to join: \"Join request succeeded\"")
  expect("\\] Ben sees Ada's new avatar: Ben's copy of Ada's definition equals her profile's \"avatar2Spec\"")
  expect("\\] Ben sees Ada's new body: Ben's copy of Ada's definition holds body type [0-9]+ and skin colour [0-9]+")
  expect("\\] Ben sees Ada's new lip colour: Ben's copy of Ada's definition holds the lip colour she picked \\(base [0-9]+\\)")
  expect("\\] Ben sees Ada's new outfit: Ben's copy of Ada's definition equals her profile's \"avatar2Spec\" after her random outfit and hair colour")
  expect("\\] Ben opened the menu: ")
  expect("\nOK: Ada and Ben heard each other\n")
elseif(MODE STREQUAL "stop")
  execute_process(COMMAND ${DEMO} --seconds 12 --stop-relay-at 6.5 RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
                  TIMEOUT 240)
  set(expect_rc 1)
  expect("relay servers stopped \\(--stop-relay-at\\)")
  expect("Ada hears Ben: 0\\.0 s heard")
  expect("Ben hears Ada: 0\\.0 s heard")
  expect("\nFAILED: first milestone missed: [^\n]+\n")
elseif(MODE STREQUAL "midtalk")
  # Ben hears Ada only once his load of her lounge has faded in (about 24 s)
  # and his look at his menu ball is over (about 27 s), so the relay stops
  # two seconds after that, not at its edge.
  execute_process(COMMAND ${DEMO} --seconds 32 --stop-relay-at 29 RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
                  TIMEOUT 240)
  # Whether a second or more was heard by then decides the exit code; the
  # times are checked below.
  set(expect_rc any)
  expect("\\] relay servers stopped \\(--stop-relay-at\\)")
elseif(MODE STREQUAL "movie")
  # Ada takes the session to the 360 viewer by her menu's Theatres bubble
  # and its tile; the viewer plays the featured test movie and Ben's screen
  # follows hers; each listener's output carries the movie's 1 kHz tone.
  execute_process(COMMAND ${DEMO} --seconds 37 --movie RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
                  TIMEOUT 280)
  set(expect_rc 0)
  expect("\\] Ada chose the movie's experience: the grid's bubble of VuzIvorada360, by its label \"360 Gallery\"")
  expect("\\] Ada plays the movie: her SceneVideoPlayer plays zorvik-test-movie.mkv, frame [0-9]+ on her screen")
  expect("\\] Ben in step with Ada: his screen shows frame [0-9]+, Ada's [0-9]+ \\(movie from his feed: \"Zorvik test movie\"\\)")
  expect("Ada hears the movie: 1000 Hz tone at -[0-9]+\\.[0-9] dBFS over the last 3\\.0 s, scene music faded out while it plays")
  expect("Ben hears the movie: 1000 Hz tone at -[0-9]+\\.[0-9] dBFS over the last 3\\.0 s, scene music faded out while it plays")
  expect("\nOK: Ada and Ben heard each other\n")
elseif(MODE STREQUAL "theatre")
  # Ada visits the player theatre alone (tutorial movie, disclaimer, "Browse
  # Videos", a movie, Play) before Ben joins her there and follows her movie.
  execute_process(COMMAND ${DEMO} --seconds 40 --theatre RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
                  TIMEOUT 280)
  set(expect_rc 0)
  expect("\\] Ada entered the theatre: her experience is \"VideoBowl\"")
  expect("\\] Ada's tutorial movie plays: her SceneVideoPlayer streams https://vimeo.com/1357, at [0-9.]+ s; profile flag VIDEOTUTORIALSEEN set: yes")
  expect("\\] Ada answered the disclaimer: she pressed its OK")
  expect("\\] Ada pressed Browse Videos: her \"Browse Videos\" bubble opened the movie grid")
  expect("\\] Ada picked a movie: \"Bowl reel\" in her grid; its info panel offers Play")
  expect("\\] Ada pressed Play: on the info panel of \"Bowl reel\"")
  expect("\\] Ada plays the theatre's movie: her SceneVideoPlayer streams https://vimeo.com/2468")
  expect("\\] Ben loaded Ada's experience: [^\n]*then the load ended in VideoBowl")
  expect("\\] Ben plays the movie: his SceneVideoPlayer streams https://vimeo.com/2468, at [0-9.]+ s")
  expect("\\] Ben's panel shows no Play: his playback controls are up with the guest's look \\(BGforGuest\\) and no Play or host buttons")
  expect("\nOK: Ada and Ben heard each other\n")
elseif(MODE STREQUAL "friends")
  execute_process(COMMAND ${DEMO} --seconds 40 --friends RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
                  TIMEOUT 240)
  set(expect_rc 0)
  expect("\\] Ada befriended Ben: the menu ball, [^\n]*, yes twice, and \"Hello Ben, it's Ada\" typed")
  # The request dialog shows Ada's first message as its preview.
  expect("\\] Ben answered Ada's friend request: dialog \"Ada / Friend req /  / \"<color=#a0a0a0><i>Hello Ben, it's Ada <color=#ffffff>\"</i> /  / Accept now\", pressed yes")
  expect("\\] Ada and Ben are friends: Friends.IsFriend on both runtimes")
  expect("\nOK: Ada and Ben heard each other\n")
elseif(MODE STREQUAL "messages")
  execute_process(COMMAND ${DEMO} --seconds 40 --messages RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
                  TIMEOUT 240)
  set(expect_rc 0)
  expect("\\] Ben opened the conversation with Ada: the menu ball, \"Connec\", Ada's bubble, \"Message\": the view of [A-Z0-9]+\n")
  expect("\\] Ada opened the conversation with Ben: the menu ball, \"Connec\", Ben's bubble, \"Message\", then \"Write\" in the view of [A-Z0-9]+\n")
  expect("\\] Ben saw Ada typing: typing line \"[^\"]+ Is typing\"")
  expect("\\] Ben got Ada's message: bubble \"Hello Ben <sprite=\"emojione.sprites2048\" index=[0-9]+> ?\"")
  expect("\\] both closed the conversation: each one's \"Close\" on the conversation's menu, where it shows")
  expect("\nOK: Ada and Ben heard each other\n")
elseif(MODE STREQUAL "gesture")
  # Ben holds select on nothing for a second, picks the first gesture of his
  # mini menu's grid, and Ada's copy of his avatar plays it; the conversation
  # goes on.
  execute_process(COMMAND ${DEMO} --seconds 30 --gesture RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE err TIMEOUT 300)
  set(expect_rc 0)
  expect("\\] Ben held select for 1 s: the gesture grid opened: MiniMenu.isOpen after holding select 1\\.[0-9]+ s, menu type 1")
  expect("\\] Ben picked the first gesture: grid cell 0, gesture \"[A-Za-z]+\"")
  expect("\\] Ada saw Ben's gesture: AvatarGestures.IsPlayingAnyGesture on Ada's copy of Ben's avatar")
  expect("\nOK: Ada and Ben heard each other\n")
elseif(MODE STREQUAL "volume")
  # Ben opens Options, Audio and brings the voice slider down to 50: stored
  # once he lets go, and Ada's tone at his ear 6 dB lower.
  execute_process(COMMAND ${DEMO} --seconds 39 --volume RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE err TIMEOUT 300)
  set(expect_rc 0)
  expect("\\] Ben opened Options, Audio: VolumeControls.IsActive, voice slider at 100\n")
  expect("\\] Ben set the voice slider to 50: slider at 50\\.0, \"Audio.CommsVolume\" [0-9]+ while moving, 50\\.0 once released\n")
  expect("\\] Ada's level at Ben's ear fell by about 6 dB: -[0-9.]+ dBFS before, -[0-9.]+ dBFS after, [5-7]\\.[0-9] dB lower")
  expect("\nOK: Ada and Ben heard each other\n")
elseif(MODE STREQUAL "experiences")
  # Once Ben has opened his menu, Ada, the host, opens her experiences grid
  # from her system menu and selects an experience: both runtimes load it.
  execute_process(COMMAND ${DEMO} --seconds 39 --experiences RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE err TIMEOUT 300)
  set(expect_rc 0)
  expect("\\] Ada opened her experiences grid: ExperiencesMenu with its grid \"ShowExperiences\"")
  expect("\\] Ada selected an experience in her grid: the grid's bubble of ([A-Za-z0-9]+)")
  expect("\\] both loaded [A-Za-z0-9]+: Ada's and Ben's loaded experience")
  expect("\nOK: Ada and Ben heard each other\n")
elseif(MODE STREQUAL "library")
  # Once both hear each other Ada opens her library to pick a file by her
  # gallery's Select Image and closes it, then walks its pages from the main
  # page: the recordings page and its device tab, the images page and its
  # device tab, where the demo's PNG in her DCIM folder is a device tile.
  execute_process(COMMAND ${DEMO} --seconds 34 --library RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE err TIMEOUT 280)
  set(expect_rc 0)
  expect("\\] Ada's library lists her files to pick from: [0-9]+ tiles, opened by her gallery's \"Select Image\"")
  expect("\\] Ada's recordings page lists her recordings: [0-9]+ library tiles")
  expect("library page recordings \\(device\\): ")
  expect("Ada's device tab shows 1 tile")
  expect("Ada taps her library screen's \"Close\" bubble")
  expect("\\] Ada's library opens on its main page: ")
  expect("Ada's images strip \\(memory [0-9]+ / [0-9]+MB\\): [0-9]+ shown")
  expect("Ada's recordings strip \\(memory [0-9]+ / [0-9]+MB\\): [0-9]+ shown")
  expect("\\] Ada's recordings page opens from the main page: ")
  expect("\nOK: Ada and Ben heard each other\n")
elseif(MODE STREQUAL "record-library")
  # With a recording: once it is uploaded it leads the recordings page, and
  # tapping its tile where it shows its title opens the choices a host is
  # offered for her own uploaded recording.
  set(recording "${CMAKE_CURRENT_BINARY_DIR}/zorvik-demo-library-recording.srs")
  file(REMOVE "${recording}")
  execute_process(COMMAND ${DEMO} --seconds 51 --record "${recording}" --library RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE err TIMEOUT 290)
  set(expect_rc 0)
  expect("\\] recording uploaded: the backend stand-in holds ")
  expect("library page recordings \\([a-z]+\\): tile 0: ")
  expect("library page recordings: Ada_[^\n]+ choices: Rename, Delete, Info, View\n")
  expect("\\] Ada's recordings strip leads with her new recording: ")
  expect("\nOK: Ada and Ben heard each other\n")
elseif(MODE STREQUAL "test-avatars")
  # Ada's test avatars stand in her runtime only, also while they play; the
  # conversation goes on.
  execute_process(COMMAND ${DEMO} --seconds 30 --test-avatars RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE err TIMEOUT 300)
  set(expect_rc 0)
  expect("\\] Ada filled the seats with test avatars: 3 \"DummyAvatar_\" objects in Ada's runtime, playing back")
  expect("\\] Ben sees none of Ada's test avatars: 2 avatars in Ben's runtime while Ada's test avatars play")
  expect("\nOK: Ada and Ben heard each other\n")
elseif(MODE STREQUAL "selfie")
  set(picture "${CMAKE_CURRENT_BINARY_DIR}/zorvik-demo-selfie.png")
  file(REMOVE "${picture}")
  # Her profile picture as the avatar editor takes it, before Ben joins.
  execute_process(COMMAND ${DEMO} --seconds 54 --selfie "${picture}" RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE err TIMEOUT 240)
  set(expect_rc 0)
  expect("\\] Ada took a selfie: her avatar editor draws her picture with \"OK\" and \"Retry\"")
  expect("\\] Ada's profile picture set: \"Picture: [A-Za-z0-9]+\"")
  expect("Ada's profile selfie \\(256 x 256\\): ")
  expect("\nOK: Ada and Ben heard each other\n")
elseif(MODE STREQUAL "group-photo")
  set(picture "${CMAKE_CURRENT_BINARY_DIR}/zorvik-demo-group.jpg")
  file(REMOVE "${picture}")
  execute_process(COMMAND ${DEMO} --seconds 40 --group-photo "${picture}" RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE err TIMEOUT 280)
  set(expect_rc 0)
  expect("\\] Ben saw the camera prop: ")
  expect("\\] Ada took a group photo: Groupie under review with 2 faces: ")
  expect("\\] group picture tagged: \"Tagging group picture\", then the profile row gp with (Ada|Ben) at \\(-?[0-9.]+, -?[0-9.]+\\), (Ada|Ben) at ")
  expect("Ada's group picture /file/[A-Za-z0-9_-]+: ")
elseif(MODE STREQUAL "show-picture")
  # A shipped picture is among Ada's files; she opens her library from the
  # menu, views it on the lounge's screen; Ben accepts her content and his
  # screen shows the same file.
  set(outdir "${CMAKE_CURRENT_BINARY_DIR}/zorvik-demo-show-picture")
  file(REMOVE_RECURSE "${outdir}")
  execute_process(COMMAND ${DEMO} --seconds 30 --audio-out "${outdir}"
                          --show-picture "${CMAKE_CURRENT_LIST_DIR}/../../resources/Avatar/Icons/Body_0.png"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 280)
  set(expect_rc 0)
  expect("\\] Ada shows a picture: her library's /file/([A-Za-z0-9_-]+) and her screen shows it, 64 x 64")
  expect("\\] Ben's screen shows Ada's picture: after accepting Ada's content, /file/[A-Za-z0-9_-]+ 64 x 64 at aspect 0.571 \\(scale 1.750 x 1.000\\)")
  expect("Ben's screen: [^\n]*ben-screen.png")
  if(NOT EXISTS "${outdir}/ben-screen.png")
    message(FATAL_ERROR "no ben-screen.png\n${out}")
  endif()
elseif(MODE STREQUAL "ar")
  execute_process(COMMAND ${DEMO} --seconds 52 --ar RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 280)
  set(expect_rc 0)
  expect("\\] Ben switched to AR: reality Augmented, ARStartup open, the Library at CurrentScale 0\\.0000")
  expect("\\] Ben placed the Library: ARSceneController aligned and synced on surface 1 at CurrentScale [0-9.]+ with the AR environment of LibraryAR, the finish bubble \"AR_INTRO_DONE\" up")
  expect("\\] Ben finished the AR start-up: ARStartup.Finished, \"ARModeSwitch\" completed in Ben's profile at the backend")
  expect("\\] Ben opened Options, AR Audio Debug: ARDebugMenu.IsActive from the options entry \"AR Audio Debug\"")
  # He holds each lower arrow until its row reads about the value: a finger
  # moves it a third a frame, so the figure lands near 1 and 2.
  expect("\\] Ben set the AR distances to 1 and 2 and stepped back: the lower arrows held till the rows read Min distance (0\\.9[0-9]*|1(\\.0[0-9]*)?), Max distance (1\\.9[0-9]*|2(\\.0[0-9]*)?): minDistance (0\\.9[0-9]*|1(\\.0[0-9]*)?), maxDistance (1\\.9[0-9]*|2(\\.0[0-9]*)?), the menu closed, the camera 10 cm back")
  expect("\\] Ada's voice at Ben's ear fell to 0.6 of its level: [-0-9.]+ dBFS before, [-0-9.]+ dBFS after, [3-5]\\.[0-9] dB lower, 0\\.[56][0-9] of the level")
  # Each level against the voice chain's figure for the same stretch (Ben's
  # from the settled step back on).
  expect("Ada's level of Ben: -[0-9]+\\.[0-9] dBFS measured, -[0-9]+\\.[0-9] dBFS from the voice chain in the (left|right) ear [0-9.]+ m from the voice \\(level matched\\)")
  expect("Ben's level of Ada: -[0-9]+\\.[0-9] dBFS measured, -[0-9]+\\.[0-9] dBFS from the voice chain in the (left|right) ear [0-9.]+ m from the voice \\(level matched\\)")
  expect("The Library's root in Ada's runtime: at [^\n]*, moved 0\\.0000 m and turned 0\\.000 deg in AR \\(world pose kept\\)")
  expect("The Library's root in Ben's runtime: at [^\n]*, moved 0\\.0000 m and turned 0\\.000 deg in AR \\(world pose kept\\)")
  expect("\nOK: Ada and Ben heard each other\n")
elseif(MODE STREQUAL "record")
  # Ada records 6 s of the talk, stops, and uploads the recording.
  set(recording "${CMAKE_CURRENT_BINARY_DIR}/zorvik-demo-recording.srs")
  file(REMOVE "${recording}")
  execute_process(COMMAND ${DEMO} --seconds 44 --record "${recording}" RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE err TIMEOUT 280)
  set(expect_rc 0)
  expect("\\] Ada started recording: \"File [^\n]+\\.srs\"")
  expect("\\] Ben saw the recording countdown: \"Notification: Recording starts in 3\"")
  expect("\\] Ada stopped recording: \"Recording had packets \\[ [1-9][0-9]+ \\] \"")
  expect("Ada's recording: [1-9][0-9]+ bytes, [1-9][0-9]+ packets, (5|6)\\.[0-9] s long")
  expect("\\] recording uploaded: the backend stand-in holds ")
  expect("\\] library screen opened: ")
  expect("\\] library screen closed: ")
  expect("Ada's library screen: nothing left 0\\.6 s after it closed")
  expect("\nOK: Ada and Ben heard each other\n")
elseif(MODE STREQUAL "newcomer")
  execute_process(COMMAND ${DEMO} --seconds 30 --newcomer RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
                  TIMEOUT 280)
  set(expect_rc 0)
  # In this order (checked below).
  expect("\\] Ben's first start executes StartUp: \"Executing StartUp\"")
  expect("Ben's first start: Initialising stage step SelectReality")
  expect("\\] Ben chose the phone's view on the reality menu: pressed \"[^\"]+\"")
  expect("Ben's first start: Initialising stage step StartupChecks")
  expect("Ben's first start: Initialising stage step Permissions")
  expect("\\] Ben sees the permissions screen: \"########  WaitForAndroidPermissions.RunScreen\"")
  expect("\\] Ben granted the permissions: ")
  expect("\\] Ben's first start executes Welcome: ")
  expect("\\] Ben pressed the welcome button: pressed \"[^\"]+\"")
  expect("\\] Ben's first start executes Account: ")
  expect("Ben's first start: Initialising stage step EmailSelect")
  expect("\\] Ben typed his address: \"ben@example.com\"")
  expect("Ben's first start: Initialising stage step EmailConfirm")
  expect("\\] Ben said yes to the sign-in mail: dialog \"[^\n]*ben@example.com[^\n]*\", pressed yes")
  expect("Mail to ben@example.com: /onboard/email/follow\\?request=[0-9a-f]+\n")
  expect("\\] Ben's sign-in mail sent: POST /user/[A-Z0-9]+/onboard/email for ben@example.com")
  expect("\\] Ben's sign-in pending: ")
  expect("\\] Ben followed the mail's link: ")
  expect("\\] Ben's first start executes Avatar: ")
  expect("Ben's first start: Initialising stage step AvatarTutorial")
  expect("\\] Ben's avatar step opened the avatar editor: the editor shows \"SelectArchetype\"")
  expect("\\] Ben chose an archetype: pressed ")
  expect("\\] Ben's first start executes Profile: ")
  expect("\\] Ben made his first avatar: profile [A-Z0-9]+ has \"onboard_avatar\" and \"avatar_2\" completed at the stand-in")
  expect("\\] Ben finished onboarding: profile [A-Z0-9]+ has \"onboarding\" completed at the stand-in")
  expect("\\] Ben opens the connections screen on his first start: ")
  expect("\\] Ben finished the connections tutorial: profile [A-Z0-9]+ has \"connection_tutorial\" completed at the stand-in")
  expect("\\] Ada signed in: ")
  expect("\\] Ben requested to join: ")
  expect("\\] Ada answered the join prompt: ")
  expect("\nOK: Ada and Ben heard each other\n")
  # The tour asks once the flow has ended, so Ben's answer races the stand-in's
  # copy of the flow's flags: it is placed between the tour's step and his
  # connections screen, which he opens only once he has answered.
  set(tour_declined "\\] Ben declined the guided tour: \"Tour stop 0 - User opted out of Experience ID: [A-Za-z]+\"")
elseif(MODE STREQUAL "record-replay" OR MODE STREQUAL "replay")
  set(audio "${CMAKE_CURRENT_BINARY_DIR}/zorvik-demo-${MODE}-audio")
  file(REMOVE_RECURSE "${audio}")
  if(MODE STREQUAL "record-replay")
    file(REMOVE "${RECORDING}")
    set(args --seconds 44 --record "${RECORDING}" --replay "${RECORDING}")
  else()
    set(args --seconds 30 --replay "${RECORDING}")
  endif()
  execute_process(COMMAND ${DEMO} ${args} --audio-out "${audio}" RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE err TIMEOUT 280)
  set(expect_rc 0)
  if(MODE STREQUAL "record-replay")
    expect("\\] Ada stopped recording: ")
  endif()
  expect("Cal plays [^\n]+ in his own session ([0-9a-f]+)\n")
  expect("\\] Cal spectates the recorded session: the active session is the recording's [0-9a-f]+, joined as a spectator")
  expect("\\] Cal plays the recording: \"Playing back Orbiq in NEW AES_GCM mode\"")
  expect("\\] Cal decoded Ada's recorded voice: [1-9][0-9]* frame\\(s\\) decoded from the recording")
  expect("\\] Cal decoded Ben's recorded voice: [1-9][0-9]* frame\\(s\\) decoded from the recording")
  expect("\\] Cal finished the playback: \"Finished Session Playback\"")
  expect("\\] Cal is back in his own session: the active session is his own [0-9a-f]+ again, time scale 1")
  # The second playback, stopped from his menu before its end.
  expect("\\] Cal stopped a playback from his menu: his main menu's \"Stop playback\" and yes, [3-9]\\.[0-9] s into the second playback; back in his own session [0-9a-f]+")
  # Each recorded voice at its own tone (they overlap), several seconds of the six recorded.
  expect("Cal hears Ada in the recording: [3-9]\\.[0-9] s heard at 440 Hz, -[0-9]+\\.[0-9] dBFS")
  expect("Cal hears Ben in the recording: [3-9]\\.[0-9] s heard at 660 Hz, -[0-9]+\\.[0-9] dBFS")
  expect("\\] Cal heard Ada in the recording: ")
  expect("\\] Cal heard Ben in the recording: ")
  expect("Cal's own session after the playback: [0-9a-f]+ \\(unchanged\\)")
  expect("Cal's output: [^\n]+cal-hears\\.wav")
  expect("\nOK: Ada and Ben heard each other\n")
elseif(MODE STREQUAL "record-welcome-cast")
  set(audio "${CMAKE_CURRENT_BINARY_DIR}/zorvik-demo-welcome-cast-audio")
  file(REMOVE_RECURSE "${audio}")
  file(REMOVE "${RECORDING}")
  execute_process(COMMAND ${DEMO} --seconds 44 --record "${RECORDING}" --welcome-cast "${RECORDING}" --audio-out "${audio}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 280)
  set(expect_rc 0)
  expect("\\] Ada stopped recording: ")
  expect("Dee starts with [^\n]+ as her welcome cast\n")
  expect("\\] Dee is offered the welcome cast: the welcome button reads \"[^\"]+\", the cast not yet watched on this device")
  expect("\\] Dee pressed the welcome play button: pressed ")
  expect("\\] Dee's loader seeks the cast: \"Seeking Orbiq at [^\n]+/Support/[A-Z0-9]+\\.srs\"")
  expect("\\] Dee plays the cast: \"Playing back Orbiq in NEW AES_GCM mode\"")
  expect("\\] Dee's welcome cast ended: \"Finished Session Playback\", the loader complete, \"WATCHED_WELCOME_ORBIQ\" set")
  expect("Dee hears Ada in the cast: [3-9]\\.[0-9] s heard at 440 Hz")
  expect("Dee hears Ben in the cast: [3-9]\\.[0-9] s heard at 660 Hz")
  expect("\\] Dee's second start does not offer the cast: \"WATCHED_WELCOME_ORBIQ\" kept on the device")
  expect("Dee's output: [^\n]+dee-hears\\.wav")
  expect("\nOK: Ada and Ben heard each other\n")
elseif(MODE STREQUAL "replay-damaged")
  set(bad "${CMAKE_CURRENT_BINARY_DIR}/zorvik-demo-damaged-${DAMAGE}.srs")
  file(REMOVE "${bad}")
  file(SIZE "${RECORDING}" size)
  if(DAMAGE STREQUAL "cut")
    execute_process(COMMAND head -c 40 "${RECORDING}" OUTPUT_FILE "${bad}")
    set(line "Playback failed: ")
  elseif(DAMAGE STREQUAL "trailer")
    math(EXPR keep "${size} - 8")
    execute_process(COMMAND head -c ${keep} "${RECORDING}" OUTPUT_FILE "${bad}")
    set(line "Playback stopped: ")
  elseif(DAMAGE STREQUAL "version")
    # The header's _version follows its JSON blob and the blob's zero padding
    # (a zigzag varint with the value marker: 4 is 0x88, 5 is 0x8a).
    file(READ "${RECORDING}" hex HEX LIMIT 512)
    string(FIND "${hex}" "7d7d00" blobEnd)
    if(blobEnd LESS 0)
      message(FATAL_ERROR "${RECORDING}: no header blob found")
    endif()
    math(EXPR at "(${blobEnd} + 4) / 2")
    string(SUBSTRING "${hex}" ${blobEnd} 400 rest)
    string(REGEX MATCH "^7d7d(00)+" padding "${rest}")
    string(LENGTH "${padding}" padded)
    math(EXPR at "(${blobEnd} + ${padded}) / 2")
    math(EXPR hexAt "${at} * 2")
    string(SUBSTRING "${hex}" ${hexAt} 2 version)
    if(NOT version STREQUAL "88")
      message(FATAL_ERROR "${RECORDING}: the header's _version at ${at} reads '${version}', not 4")
    endif()
    file(COPY_FILE "${RECORDING}" "${bad}")
    execute_process(COMMAND printf "\\212" OUTPUT_FILE "${bad}.byte")
    execute_process(COMMAND dd "if=${bad}.byte" "of=${bad}" bs=1 seek=${at} conv=notrunc RESULT_VARIABLE ddrc
                    OUTPUT_QUIET ERROR_QUIET)
    file(REMOVE "${bad}.byte")
    set(line "Playback failed: Recording version 5 is newer than 4")
  else()
    message(FATAL_ERROR "DAMAGE must be cut, version or trailer")
  endif()
  execute_process(COMMAND ${DEMO} --seconds 4 --replay "${bad}" RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE err TIMEOUT 280)
  set(expect_rc 1)
  string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" badPattern "${bad}")
  if(NOT err MATCHES "zorvik-demo: ${badPattern}: ${line}")
    message(FATAL_ERROR "zorvik-demo's errors lack 'zorvik-demo: ${bad}: ${line}'\n${err}\n${out}")
  endif()
  expect("Cal plays [^\n]+ in his own session ([0-9a-f]+)\n")
  expect("Cal's own session after the playback: [0-9a-f]+ \\(unchanged\\)")
  expect("\nFAILED: ")
else()
  message(FATAL_ERROR "MODE must be talk, stop, midtalk, movie, theatre, editor, friends, messages, selfie, group-photo, show-picture, ar, record, test-avatars, newcomer, gesture, volume, experiences, record-replay, replay, replay-damaged or record-welcome-cast")
endif()
if(NOT expect_rc STREQUAL "any" AND NOT rc STREQUAL "${expect_rc}")
  message(FATAL_ERROR "zorvik-demo exited with '${rc}', expected ${expect_rc}\n${out}\n${err}")
endif()
foreach(i RANGE 1 ${n})
  if(NOT out MATCHES "${pattern_${i}}")
    message(FATAL_ERROR "zorvik-demo's output lacks /${pattern_${i}}/\n${out}")
  endif()
endforeach()
if(MODE STREQUAL "newcomer")
  # The first start's lines in the flow's order, and one mail for one request.
  set(at -1)
  foreach(i RANGE 1 ${n})
    string(REGEX MATCH "${pattern_${i}}" found "${out}")
    string(FIND "${out}" "${found}" here)
    if(here LESS_EQUAL at)
      message(FATAL_ERROR "zorvik-demo's /${pattern_${i}}/ comes before the line expected ahead of it\n${out}")
    endif()
    set(at ${here})
  endforeach()
  string(REGEX MATCH "${tour_declined}" declined "${out}")
  string(FIND "${out}" "Ben's first start: Initialising stage step Tour" tour_step)
  string(FIND "${out}" "] Ben opens the connections screen on his first start: " connections)
  if(declined STREQUAL "")
    message(FATAL_ERROR "zorvik-demo's output lacks /${tour_declined}/\n${out}")
  endif()
  string(FIND "${out}" "${declined}" here)
  if(tour_step EQUAL -1 OR here LESS tour_step OR connections LESS here)
    message(FATAL_ERROR "zorvik-demo's /${tour_declined}/ is not between the tour's step and the connections screen\n${out}")
  endif()
  string(REGEX MATCHALL "Mail to [^\n]+" mails "${out}")
  list(LENGTH mails mail_count)
  if(NOT mail_count EQUAL 1)
    message(FATAL_ERROR "${mail_count} mails sent, expected one\n${out}")
  endif()
endif()
if(MODE STREQUAL "stop")
  # The milestone named is one of the join's, and was never printed as reached.
  string(REGEX MATCH "first milestone missed: ([^\n]+)" named "${out}")
  set(missed "${CMAKE_MATCH_1}")
  set(join_steps "Ben sees Ada's presence" "Ben sees Ada's session" "Ben chose Join on Ada's person menu" "Ben requested to join"
                 "Ada answered the join prompt" "Ben's join accepted" "both members")
  if(NOT missed IN_LIST join_steps)
    message(FATAL_ERROR "the milestone named, '${missed}', is not a step of the join\n${out}")
  endif()
  string(FIND "${out}" "] ${missed}" reached)
  if(NOT reached EQUAL -1)
    message(FATAL_ERROR "'${missed}' was named missed but printed as reached\n${out}")
  endif()
endif()
if(MODE STREQUAL "midtalk")
  # Each heard the other, and nothing after the stop but what was in flight
  # and the playout buffer (half a second at most).
  foreach(pair "Ada hears Ben" "Ben hears Ada")
    if(NOT out MATCHES "${pair}: [0-9.]+ s heard, [^\n]*last heard at ([0-9]+)\\.([0-9][0-9]) s")
      message(FATAL_ERROR "${pair}: nothing heard before the stop\n${out}")
    endif()
    math(EXPR last_cs "${CMAKE_MATCH_1} * 100 + ${CMAKE_MATCH_2}")
    if(last_cs GREATER 2950 OR last_cs LESS 2300)
      message(FATAL_ERROR "${pair}: last heard at ${CMAKE_MATCH_1}.${CMAKE_MATCH_2} s, the relay stopped at 29 s\n${out}")
    endif()
  endforeach()
endif()
if(MODE STREQUAL "group-photo")
  # FILE is a JPEG (its start-of-image marker).
  file(READ "${picture}" head HEX LIMIT 3)
  if(NOT head STREQUAL "ffd8ff")
    message(FATAL_ERROR "${picture} is no JPEG: ${head}\n${out}")
  endif()
endif()
if(MODE STREQUAL "ar")
  # Each still hears the other a second after the start-up finished.
  string(REGEX MATCH "\\[ *([0-9]+)\\.([0-9][0-9]) s\\] Ben finished the AR start-up" finished "${out}")
  math(EXPR finished_cs "${CMAKE_MATCH_1} * 100 + ${CMAKE_MATCH_2}")
  foreach(pair "Ada hears Ben" "Ben hears Ada")
    if(NOT out MATCHES "${pair}: [0-9.]+ s heard, [^\n]*last heard at ([0-9]+)\\.([0-9][0-9]) s")
      message(FATAL_ERROR "${pair}: no time last heard\n${out}")
    endif()
    math(EXPR last_cs "${CMAKE_MATCH_1} * 100 + ${CMAKE_MATCH_2}")
    math(EXPR wanted_cs "${finished_cs} + 100")
    if(last_cs LESS wanted_cs)
      message(FATAL_ERROR "${pair}: last heard at ${CMAKE_MATCH_1}.${CMAKE_MATCH_2} s, the AR start-up finished at ${finished_cs} cs\n${out}")
    endif()
  endforeach()
endif()
if(MODE STREQUAL "record-replay" OR MODE STREQUAL "replay")
  # Cal's session before the playback is the one he is back in.
  string(REGEX MATCH "Cal plays [^
]+ in his own session ([0-9a-f]+)
" before "${out}")
  set(own "${CMAKE_MATCH_1}")
  if(NOT out MATCHES "Cal is back in his own session: the active session is his own ${own} again")
    message(FATAL_ERROR "Cal is not back in ${own}
${out}")
  endif()
  if(NOT out MATCHES "Cal stopped a playback from his menu: [^\n]+; back in his own session ${own}\n")
    message(FATAL_ERROR "Cal is not back in ${own} after the stop
${out}")
  endif()
  if(NOT EXISTS "${audio}/cal-hears.wav")
    message(FATAL_ERROR "no ${audio}/cal-hears.wav
${out}")
  endif()
endif()
if(MODE STREQUAL "record-welcome-cast" AND NOT EXISTS "${audio}/dee-hears.wav")
  message(FATAL_ERROR "no ${audio}/dee-hears.wav\n${out}")
endif()
if(MODE STREQUAL "record")
  # FILE is the recording: its header's magic "ZKMR" a few bytes in.
  file(READ "${recording}" head HEX LIMIT 16)
  if(NOT head MATCHES "5a4b4d52")
    message(FATAL_ERROR "${recording} is no recording: ${head}\n${out}")
  endif()
endif()
if(MODE STREQUAL "selfie" OR MODE STREQUAL "editor")
  # FILE is a PNG of 256 x 256 (its header's width and height).
  file(READ "${picture}" head HEX LIMIT 24)
  if(NOT head MATCHES "^89504e470d0a1a0a0000000d4948445200000100" OR NOT head MATCHES "00000100$")
    message(FATAL_ERROR "${picture} is no 256 x 256 PNG: ${head}\n${out}")
  endif()
endif()
message(STATUS "${out}")
