#!/usr/bin/env python3
"""Generates src/foundation/LocalizedStrings.h and .cpp from the message-id runs below,
and the English texts of the screens listed in SCREEN_TEXTS into resources/strings/en.json.

A message id's value is fixed by its place: callers pick neighbouring ids by
adding 1 or 2, and stored layouts name ids by value. So the runs carry their
first and last value, and this script refuses to write anything unless every
run fills exactly its range, runs ascend without overlap, and unnamed values
stay unused.

    tools/gen_localized_strings.py            write the two files
    tools/gen_localized_strings.py --check    exit 1 when they differ from what would be written

The string table began with a placeholder for every id, made from its name
("Menu_ArCore_Install" -> "Ar core install"). A screen whose texts are
written here must show none of them: --check lists every key of such a screen
(REAL_TEXT_PREFIXES) whose English text is still its placeholder, and fails.
"""

import json
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
HEADER = ROOT / "src/foundation/LocalizedStrings.h"
SOURCE = ROOT / "src/foundation/LocalizedStrings.cpp"
LAST_VALUE = 2072
STRINGS_EN = ROOT / "resources/strings/en.json"

# The English texts of the AR screens: the platform check's dialogs, the
# reality menu's titles, the start-up's and the 360 view's tips.
SCREEN_TEXTS = {
    "Menu_ARKit_IOSVersionNotSupported": "AR needs a newer version of iOS on this device.",
    "Menu_AR_360": "Tap the sphere to step inside the photo. Tap it again to step back out.",
    "Menu_AR_Choose": "How would you like to see this place?",
    "Menu_AR_Enable": "Turn on AR",
    "Menu_AR_Intro": "Point your phone at the floor and move it slowly. When a surface appears, tap it to put "
                     "the place there.",
    "Menu_AR_PleaseSelectReality": "Choose your view",
    "Menu_AR_PreOnBoard": "AR uses your camera to show this place in the room around you.",
    "Menu_AR_RecordIn2D": "Recording is not available in AR. Switch to 2D to record.",
    "Menu_AR_SwitchReality": "Switch view",
    "Menu_AR_Toggle": "AR",
    "Menu_AR_Tutorial": "Pinch with two fingers to resize the place, and swipe with two fingers to turn it.",
    "Menu_ArCore_Install": "AR needs Google Play Services for AR. Install it now?",
    "Menu_ArCore_Not_Supported": "Sorry, this device does not support AR.",
    "Menu_ArCore_Unknown": "We could not find out whether this device supports AR. Check your connection and "
                           "try again.",
    "Menu_ArCore_Update": "AR needs a newer version of Google Play Services for AR. Update it now?",
}
# Keys of the screens above: none may keep its placeholder.
REAL_TEXT_PREFIXES = ("Menu_AR_", "Menu_ARKit_", "Menu_ArCore_")

# Officially assigned ISO 3166-1 alpha-2 codes, alphabetical.
ISO_3166_1_ALPHA_2 = """
    AD AE AF AG AI AL AM AO AQ AR AS AT AU AW AX AZ BA BB BD BE BF BG BH BI BJ BL BM BN BO BQ BR
    BS BT BV BW BY BZ CA CC CD CF CG CH CI CK CL CM CN CO CR CU CV CW CX CY CZ DE DJ DK DM DO DZ
    EC EE EG EH ER ES ET FI FJ FK FM FO FR GA GB GD GE GF GG GH GI GL GM GN GP GQ GR GS GT GU GW
    GY HK HM HN HR HT HU ID IE IL IM IN IO IQ IR IS IT JE JM JO JP KE KG KH KI KM KN KP KR KW KY
    KZ LA LB LC LI LK LR LS LT LU LV LY MA MC MD ME MF MG MH MK ML MM MN MO MP MQ MR MS MT MU MV
    MW MX MY MZ NA NC NE NF NG NI NL NO NP NR NU NZ OM PA PE PF PG PH PK PL PM PN PR PS PT PW PY
    QA RE RO RS RU RW SA SB SC SD SE SG SH SI SJ SK SL SM SN SO SR SS ST SV SX SY SZ TC TD TF TG
    TH TJ TK TL TM TN TO TR TT TV TW TZ UA UG UM US UY UZ VA VC VE VG VI VN VU WF WS YE YT ZA ZM
    ZW
"""

RUNS = [
    (0, 132, "AvatarCustom_", """
        Random Male Female SaveChanges Yes No SkinBubble HairBubble EyesBubble ClothesBubble
        AccessoriesBubble BeardBubble EyebrowsBubble StyleBubble HairStyleBubble HairColorBubble
        BeardColorBubble EyeColorBubble ColorBubble ClothingBubble GlassesBubble ThatsMe MoodBubble
        StrikeAPose PhotoThree PhotoTwo PhotoOne eye_amber eye_blue eye_blueHazel eye_brown
        eye_lightBrown eye_green eye_greenHazel eye_grey eye_hazel Bald hair_CentrePart_M
        hair_Curtains_M hair_spikyMohican_M hair_PonyTail_M hair_FringeSweep_M hair_FringeFlick_M
        hair_SidePart_M hair_FlatTop_M hair_RecedeSpike_M hair_Short_M hair_ShortPart_M
        hair_Recede_M hair_Afro_M hair_CentrePart_F hair_Long_F hair_Short_F hair_Side_F
        hair_Bobbed_F hair_spikyMohican_F hair_Pony_Fringe_F hair_FringeSweep_F hair_Afro_F
        hair_LongParted_F hair_LongChest_F hair_Bun_F hair_Curly_F hair_LongFringe_F beard_none
        beard_full beard_ducktail beard_shortBoxed beard_chops beard_goatee beard_goateePetit
        beard_hollywood beard_oldDutch beard_chinPuff beard_soulPatch beard_trimmed beard_vanDyke
        beard_Zappa tache_cop tache_handlebar tache_pencil tache_horseshoe brow_default_M
        brow_inThin_M brow_narrowGap_M brow_short_M brow_thin_M brow_wideGap_M brow_default_F
        brow_fiftFifty_F brow_shaped_F brow_thick_F glasses_None glasses_Brains glasses_Hipster
        glasses_Reading glasses_Round glasses_Wire glasses_Brains_F glasses_Hipster_F
        glasses_Reading_F glasses_Round_F glasses_Wire_F trainers_M flipflops_M brogues_M jeans_M
        shortsLong_M shirt_shortSleeves_M shirt_longSleeves_M shirt_longSleeves_Tucked_M
        tshirt_Regular_M vest_M jumper_M hoody_M trainers_F flipflops_F shoes_ballet_F brogues_F
        bootsHigh_F dress_Tight_F dress_Frilly_F skirt_Knee_F skirt_Intermediate_F jeans_Tight_F
        jeans_Shorts_F shirt_longSleeves_F shirt_shortSleeves_F tshirt_Regular_F vest_F vest_vNeck_F
        jumper_F hoody_F
    """),
    (133, 218, "AvatarCust_2_0_", """
        Entry TT_Entry TT_Archetype TT_BodyType_a TT_BodyType_b TT_BodyType_c Archetype_N_Sel
        BodyType_N_Sel FT_Options_1 FT_Options_2 FT_Options_3 TT_Options_Help TT_Style_Generic
        TT_Style_Hair TT_Style_Eyebrows TT_Style_Eyes TT_Style_Lips TT_Style_FacialHair
        TT_Pattern_Generic TT_Glasses_Lenses TT_Eyebrows_Prominence TT_Eyes_Lashes
        TT_FacialHair_Stubble TT_Color_Generic TT_Color_Glasses TT_Color_Hair TT_Color_Eyebrows
        TT_Color_Eyes TT_Color_Lips TT_Color_FacialHair TT_Option_Arrows TT_Browse_Arrows_Generic
        TT_Browse_Arrows_BodyType TT_Browse_Arrows_SkinTone TT_Browse_Arrows_Age
        TT_Browse_Arrows_Hair TT_Browse_Arrows_Eyebrows TT_Browse_Arrows_Eyes TT_Browse_Arrows_Nose
        TT_Browse_Arrows_Lips TT_Browse_Arrows_Ears TT_Browse_Arrows_Cheeks TT_Browse_Arrows_Jaw
        TT_Browse_Arrows_FaceLength TT_Browse_Arrows_FacialHair TT_Recenter TT_Rotate
        TT_Control_Method TT_Exit_Short TT_Exit TT_OK TT_Back TT_ColorWheel Opt_Glasses Opt_Overtop
        Opt_Undertop Opt_Bottoms Opt_Footwear Opt_BodyType Opt_SkinTone Opt_Age Opt_Hair
        Opt_Eyebrows Opt_Eyes Opt_Nose Opt_Lips Opt_Ears Opt_Cheeks Opt_Jaw Opt_FaceLength
        Opt_FacialHair Msg_Changes Msg_Exit_Changes Msg_Exit_Cust Msg_Finish_Cust
        Msg_Finish_Cust_Changes Msg_Discard Msg_Existing_Upgrade Msg_Rand_Warn_Outfit
        Msg_Rand_Warn_Appear Msg_Archetype_tip Msg_New_User_Gate Msg_Change_Detect Opt_Headwear
        TT_OK_INDENT TT_Back_INDENT
    """),
    (219, 279, "Connections_", """
        Title Search Friends Suggested Pending Blocked Random DisableRandom EnableRandom Join
        Spectate Invite Kick MakeHost Make Host Unblock Unfriend AddFriend Friend AcceptFriend
        Accept IgnoreFriend DeclineFriend Decline SendRequest1 SendRequest2 TypeMessage BlockReport
        Block CantSpectate Question IsOnline IsFriend IsBlocked IsOffline Close MuteMicrophone
        UnmuteMicrophone Mute Unmute GoOnlineAnd DisableOrbiqAnd DisableOrbiqGoOnlineAnd BusyOn
        BusyOff Online Offline Message PrivateSpectate OpenSpectate AllowSpectate FriendsOnly
        NoneGiven WatchingReplay AvatarEditor Published ConnectMicrophone ReceivedAnInvite
        RecievedJoinRequest UnableToAccept
    """),
    (280, 311, "Content_", """
        Library LocalFiles ShowMore UploadFiles Delete Rename Upload View Info Filename
        FilenameIsTooLong ReturnToGallery SelectDestination HostDisclaimer ClientDisclaimer
        IOS_Upload_Blocked AreYouSure LibraryFull Downloading Streaming Save Download Update
        DownloadDone PleaseWait NoInfoFileIsBlocked NoInfoNullFile ImageLibrary Video_Category
        Video_Description Video_Rating Video_Live
    """),
    (313, 392, "Experiences_", """
        Hub_name Hub_description Beach_name Beach_description SpaceStation_name
        SpaceStation_description Gallery_name Gallery_description Cave_name Cave_description
        Arctic_name Arctic_description Asylum_name Asylum_description BeachDusk_name
        BeachDusk_description Boardroom_name Boardroom_description boat_name boat_description
        Customisation_name Customisation_description DarkHub_name DarkHub_description
        VuzIvorada360_name VuzIvorada360_description GalleryFull_name GalleryFull_description
        Jeep_name Jeep_description MeetingRoom_01_name MeetingRoom_01_description MountainSide_name
        MountainSide_description Nevada_name Nevada_description NightForest_name
        NightForest_description ParisianTerrace_name ParisianTerrace_description PrivateJet_name
        PrivateJet_description ScreeningRoom_name ScreeningRoom_description DeepSpace_name
        DeepSpace_description train_name train_description Yosemite_name Yosemite_description
        Undersea_name Undersea_description UITestConstruct_name UITestConstruct_description
        Auditorium_name Auditorium_description Reziraro_name Reziraro_description SportsBar_name
        SportsBar_description Chinatown_name Chinatown_description VodOzarid_name
        VodOzarid_description Home_name Home_description TalkShow_name TalkShow_description
        Wilderness_name Wilderness_description Library_name Library_description chinatown_name
        chinatown_description CESDemo_name CESDemo_description VideoBowl_name VideoBowl_description
        eSports_name eSports_description
    """),
    (393, 667, "guid_", """
        5ee4831308824c04a8cff04330edc850 5e71773f7ab7d4946a40675b14c7d0cb
        c6f59c7d73372604e98cfb0e43556121 8cd46b947fc03f1439e877d0f93bf5fc
        b6c33d82937e926439552750938ca2cc 9903852170daf5745a58337de32314ee
        20603f944c50b81438b78c9ca40170f6 9544a5dd0ce65a54e8ee069d467d4f54
        46ba5a9174be7d3439942168d09fbcc0 406ff90302f3a144d9520d72a6aaebf5
        9496e3dae39d61e4e9b8bd6586fefea1 90243bd251b320f499dece25a90783ed
        252ed3a9d030a2646b204882101f4158 da23f2f56a31fff458e1e6d809416395
        53317b0b5054de1459372a5886f66a61 65147f836cb18534eb2b628049765746
        34d70b926ea64d849bcdc542c14a9236 73f4fe989892d1a48b66ba59f610fdb6
        c165409d56b29844cacd35d95d09969e 7cff284040da3ed4ba8be5ea8dfc77d7
        b23f771c344f80045a61ae7d5937feb1 0ddfca5fc04a3ce41a8960885c2d3413
        4cdb744b93d7a6b4f9c4532d39fba6ef a005dbddac9622143a270111ee3054e2
        a0af8c70c58945c4287b77e8d45340de 6009b57b26e92be419b1348d6350edce
        3c1ab56262cc3144e8c8d320d5a34daa 5810be73e7775bb42b252d59fd629529
        627a1a6a592f5d34e8d88c64c6ee0152 830ea784f0b659b4ba8f685e574b8c36
        e042df62d8927304a9620bdeda915d71 f9828e35f7f24df46bc3faeec923a87e
        06ab71981c39414418fb03f14a945a4d 69a9f3a3729c7ba4ab181379ee7eb699
        140e0330177f6854d92d3314df735170 65e7d6499ce9dc24e96cc5bc9dba29c9
        e0b72dc95522b2f44a7ca684fcce03c0 e149dab64ed5f7e4f978aee2b6372171
        4e3dfb8964821a846939d18d5c77ded5 bfeab4a4a2d5bbb42a71418746c3ec16
        3e745cf147e8e2d458310239c0237427 1cd52616dd4ebee419a360a5fdd27a23
        10e7dcf66c1ec2d4fbc5893240e03cbb 26b86e7bd48be71458dd7588a532f357
        8b518046686e4724fad1dc5be14a4fee 2059d0f300ab2a5488a6123985ce8b00
        cc9b86ab168907f4cbe703f80ae459c6 f622611f1a86d594abf479c3618c97e6
        e0ca1b4527ceb25458dbeac3b3925ca5 7731ced2f13f3744a981e34fe3a5431a
        c5abf7ee164d7574ebe8a92c6a2a2d27 cf8897e6b3d497c48bed795a413e04c0
        fc719903959a7fa4a885065f0168a17c ae130ea93d638764f887303b41327d63
        48316b6f77a6e444eaaa0d0b561cd855 67ec877e523446649ae3939c19cfe60f
        616dc35b16a8769418f3eb69335e1975 9266ffb0c1c30a942b71fbbe9a079799
        860f5118288837b41bd007ac943136c9 d5fd2dd1453823649944b14f9135b38e
        087b79f5dc452c34baf9431a92f54651 7234a8a6c6522364cb5f8982a734cd3d
        3fadc73773f5aff43b1f0e9a3f1c82c6 77755b165132de34aa97bc322e492851
        3cacd92b2a9dd4c4ea4a1fa833dedb0a d4f89dc351bae4046b203054241f1242
        6af47b4d758cc3b47989cdde10faaac7 f30b9e677f5b2cd46a3019f6299e3f72
        b4dfb7a9a6497664cb32ee9f6127b5af f6a41d236d295ec48913114f7fcf64f2
        500622b7d3da71e41840cb280746ac7c f13eda8c9207c77478b04a2e2186649f
        23b62ab458eef984093ac74c48babe7c 81fd68d71ba8f3d428a64e72cbafebd9
        a69a6860adcf7a4469204cad0e3a2d25 2995d6eb7c8436744a83b577cba6dfe4
        32c6ed81c6c985c49afa53e72df82761 7e8330a2533862a4a99668d6ace8e19f
        b5c86b8903d24914a9c441f77fc7297a 6c4f39621559d294f96d1105bf6ec5a3
        e389e070de5cef24597ae2631c74dd46 2520a544d0750bb438bd8c602152bdb3
        2b6dfdf29bfa47a47a5fa8683c5ae052 04b3bb62d87597a41838292f5aa37bbd
        75f3359f6f4748647a2452a5f9acf2d2 56131e0ad576cd94d9168c94583b1ff4
        edb31a03b1da34f46a140aa7b8f9c49d 655d0e2a1f3e2104c97693a5041af027
        67f900066f807384daceca8b83ebf7ad 431835523684183498ce6c9c8b091d39
        bc55dbef75bc0e34b82ef5d127677ec3 6face3ed0d5389241927ca62c0cbbb52
        d6d91678b325d1a42904b60930d32e8e 5bbf153880637ee4a9bb8306fd5168e8
        025685bad554515468d1ca94ab7ef577 5646fc2145709d8428c08c07d8883339
        38ff6069c0b1d144dab7d8ac20644a40 8d501eca862b15040b73d6ab35f3f857
        beb8134902b480f41ade82f1cf92ba70 4c2bbfed29d465a4db2949faedb5f87c
        18c14680a18743a4a98ed7cf6c21d926 ecc1aa6a6828f054195ebc190d6a2900
        d0d970f69a7e9fe45a4f4ba8afa470bb 94350718f756c3c408af16e054ff4a18
        08351d2b6c25c7044a82047c0e21af16 c8699cd79ceccf542a4f479e38568efb
        20b6de6017406354198d30a99b878a96 16c4f0e90b9eaf54a89896a07e69e584
        e8dcdf9dfe34e4c49be7468903b28387 65aa81c19c171254585cafd6306182da
        dabbbe8605009a7499a8e7ae1fd36f17 94d91b734f8fb5c4bb89adeaa9d71040
        253a4156a58c4f249837b3d47aac0928 fe66a8247b53ac5489bb986bc6164e89
        99feaed5bc0211b4b99006b0e3647675 0b8a87ebcdc1878449330337bec38660
        7868d7ce6e14a8f4d9c659a049181509 0b821b55ffab39242bef53ede3a5a5d8
        6b311a60943ec1041829f94a0bc1d6e7 64babe2ea677d3f47a035e21aba1272a
        a328271cf22aa04429f6932c976fc051 af7c720485cb1ec47a3bf4a8bc88e583
        125f4d6ca0ea61940a6be056b3e5457c 22033e6779b67ac4980504ba8d432188
        ec9df8cc730a734419f6f276756cde16 0f434e9e08edf894091c1f36cd5a20ae
        b6a7418453fb0f7448d64f8b0544ed6a ee1795d3d3422a0438dd7d9a9e9d4c8e
        7a6aff39f16940147bd71345b369e674 17cc76db4d39ddc42a81da561a712c22
        0d64eeb8b5cfa6d409e9052f9d42887a 0388df8b7a4badc4ba0a543413cb95e6
        9aec4d3b11d763f4fb98bda57702bb7f 9f1add45e1ead1b4eb3dd43b2d980bb7
        8624214c6dfb0e741a75de129c2edb39 90d24476528027947a049015e7e5f425
        e820918465a9d13459bffc0e35849ec3 0bd7560bd13099548aa372c60b5f48c0
        86ffd7e30e78d93438d59e3aa55b687b 2b021d8859d21784fbb17b73979c51f5
        511485e88bbfb4d479c17bd9d45e3e4a 957e2feb27542a948beea3756302c78d
        f03cfcea4284d3048ac06455d82052e8 6b5b320e51d5e674ca42595d48fe57ba
        35a6217e38b5ac64e8824546a38e5c63 42d70cb7602cde944a7fb36334bf4573
        28714217e24bfb44a8e1271ca0d43d88 92cc826116a3da34ab69f0e2be30b845
        5f002eb2ef260194b93b47b7ce0f06d6 b3cccbd3e086462408bfe575a7df246b
        ef34f0f0e1dbdf147a4d3e4f0f0a5cbc c22d9850204bf9c4a901eed2c719ff2b
        30a57e3886ffa4546960e8a17071926b a6d20c0988ef27541a627d020fedf9de
        f0093a19b87a1484cbf6410bda4b112f 702f7796269fa884ab49ad6f7f0da41a
        e3093a4c82e86ce4a9cc3ae926298901 20044e405710abf449a0bd9480cc2398
        ba86b887cf8b8df488aae3344a758e1e c5386245425792049b164239cba19fe8
        63255f420945c5443b12065f313173f4 b8eb51c304c98004cb7c5b5502e8f9b5
        5e16bfd4c202b474686ca3d305ba619c 97837a9467213584b8ececb2cb4f0d1e
        334b4b9933b17de468e121e515735637 ce25279665a959e41a449b6df23e6396
        813d6b3b9432db54b893570ae2e5c954 926789e97ff00a14c9395e8153edbaae
        820d14f0d7d5c9d4d86a7eb616eb6209 34195bdd7cfd06e46bee3847cad8b758
        ba2d53220145ad74a863739442a9e8b5 4a52b0229ee09d64ba9ae7427043f38d
        0837ba43aa943a1408059b7c13f6c92c 051de18f7ccdd4f49acab08558c85897
        b8b89b8665b28ac49afc90fcc05b8707 00d9e9071ba58364795c6b8bd4821be3
        491c4211514a4314794af4ec28c5af57 42ccd735b73c41a48affad7b3b4734a8
        520e356b04a8417449d93569663cee9f dd0960d62afded548a13cded285ad8b4
        64a25bf9ef011ec4389d7ddd3c6aeafb 9cd80adb090a3694eb4f1ec020aba7e8
        1ff2e049f597d594f8628e89a747cb38 ca5c9f15916adc64dbb3060d1a36fc20
        5f448c31ffe7c9e45b3db05d5c02fbcf fd65c09c8cec41446a6533673fe465f2
        b75dddf5632717943b9118fd1845a178 fed70a5bc80b031418b8766fe22c38c1
        ae58791cf159bfc418fcd9d70194cfd3 339cb93303b3d6d41b6a11e85228b1b6
        c0c845875ec703b4eb3ee589d401df22 20bcda1dec3cd5140bec841004cb939c
        cbab478b578acd54f9e84fdf550c268f ca617fd94e7d57d479da8f02a343e7d4
        604b9c9b7dedae343aac9811e840503f b3cace6323b903943b3607152c9c832d
        a4da1db2109dba548b587b4f1ae7d1fa 2b96b6c3eb430ae448c056a2651de8ef
        61dabc015e437634b9a5f2f76f9b4945 22d83711bead6634bad2f218f6605248
        dd0fd7e96607eb34eb6a14ee2448462f 0e1f9e1d8d8e92e4f8ef890f63abd799
        3eaa4404103c9d34196f260984b7438f 4d32a86debf3b6d468550945a5e7b9ae
        bf8829bc2aeaf56459a7ff25b6f076d7 ba3899d92346be04480a0e0ef316a78d
        ad6cd9fb72d31f942a6460e31daa524a b9223be9bc5062448b5486015acf0dae
        9fdc88f3b4880444083ba57df853e687 a091d29fb37318446acbf224da9b764e
        aaca60860af0bcd469a61dbf62f651cf 6cc814cb797c0c743bb51b078d153c36
        4e2568cda99b819439059262f62b43b9 a2a17a32d8ee75843a0f0533e247c2ef
        1255d1f4ce6a88343b3f605478eb1f84 aabe3a99bed851f4ba60ed2c9c8d55b6
        361bfd6f7d941724295bb016c276e72b b4ca2d79ae4e95c43bb328af9dfb0ed5
        605d8693ed8bfeb4598560a4959a64ed 03ccf4f6d25ba5f45b9a0b3618d336e7
        e206c3ce7a5a8814591131679c9992b8 13110e6c42b7dd3498965998773ae4d6
        dd2c193db3806fd45bedbed222a82d05 33e5d5bf24cb1c344a01fac592374818
        201aaeeaa6524254d9148a7f15f1a319 dfe620354adf5a14ab3bbc6c0a2b59d3
        e056bb26f6289b345a47e3f5802b784a 52b3d0a697ca41f44893565e726ae334
        95a541f0e4f1c644ead85e99ada9ba2c 5f3a7198419d8a84b85cb570a591b4c7
        ec5357af80f90714eab924bb4a943a30 19c121c339bbad1438a76574a46a43e1
        234ee90fe06794443b92efde27c7cf9d e99f86d0bda8d6647b9698d564fd9873
        da6237efb6ee1b14a96f9724ae4ba59d 466e2158b26c76b4b8bfcf7063f11ceb
        4b2fc5bc89f005e4980fe27b71e9d742 d5ab6bbb948ee8c41939b6bc7de8392a
        b8f2cb5d28d3e3e4ab8297141c3207f4 1ce4b5261027b0e45875805daeae61c9
        6a3984b244357fe4b818dcbecdfccd69 e528489475379ea4a9f23854bf7522b7
        f272f4e825acc5e45bf5f4f11f1904c9 92a1a3866d0836b409157c8d02bb8f2d
        0cc2e9f2897fcf345973c6489ec96aa6 076d2bfba5e97ba4cb28cd12dfd581f7
        52e50ce117b72d64981d634ee9607e60 e631ab509dce6f14cb97f01e39faac86
        998c73dfaabb8f745a617daf016c2f42 e9a6bb2d8c22ca54b8f9f779c0a27ee9
        5dbe96c80cc39b744846c015fcf9d683 7d9c303a7918f9e48a524d776c2fa032
        e3105e43eecc003449899890875cfce6 5b4ff375edfc3864487e6701e566cf94
        cc56ba7e7b9d2544f9778c5a0f649816 438ac0298e281724eb24007c4bb10728
        3d5e4527e09f9854babce16572a26959 1db636a55331e9a44ac0dde6aac9cbf5
        b1009137183ace84b843e2ce10e3f8da ec74e008dcff12d4e9b55cb55bba8fea
        aae8f17b48900f94ba5334478c4dd0c9 24132d30b7445e54b965b672545a99a6
        35d0523ef418b074bb5f9bfdc1388c39 511a2ff2343e7ac45818bdacb173c503
        00fa180e4590ac341ae544d386d9491f ebd9ccbc0e64489459f96071d0c1570e
        82342a649a863db45b0c298482b40aff ca9fe0524e64f364ebc231c41af06262
        b9a748f6883c03c42b4070b85e65bda8 84f9f017fa8dc2e4f9dc4827e23d5498
        11b734802175ee1488b8084abb2677a6 48fa794bb8ee4ae4e84c139db5d0ca18
        f52690ca731018643865f074d7c389c5 96e23c6912a341845bf4adfc93d5cff4
        f735bd0af81d1734eb7c3548a4a1b251
    """),
    (668, 668, "NOT_APPLICABLE_", """1"""),
    (669, 785, "guid_", """
        409c0f3e00254824f8a976dda7f550a2 365cf39f5a8374c48b5fb5a772ee200c
        7e79af371f40a654090a1b59513156ce 870d0b49e943f654fbfb3dbdafda0ec3
        7769e0f66ad589647a33d511cbe01605 c69daa23520bc6c44abad599f71a6cd1
        df3ca7e3a208a8846a5527f3b58eda03 c0df40661a547c44292f394585ad3a5e
        a7776580f88e4c9449a0f97bc20bb0b0 bc0f9c30af10c884f96bbeeea04ab068
        de429af90a97b4343829dfbe95904d70 24a3fa6c571e47a4e9520cb9de3f00a3
        f8fa98ec9aa85ec44a5589348aa55305 185fd72d54ad18b47a7757679d029754
        220a30f8483642f478792f15997fa339 6b29116cc8656aa4fa14276bc55e0ec2
        15e854e9940730943a88dda6733de286 1f2875db46f3b724d8fcfa8aad2fa6c2
        48336ab0580dc7f43af04ed51ae5d85d 812da0effebfdfa448e1b62ae1a7189f
        dc5cee856839ecd4bb35b89c5f9837bd c535147f2ac2172458bed8235fc4e748
        c6bc2f648a2932148ac1d247cb7056e6 048ad4ed9ba2eff408a1741cf8c7ee8b
        a441fba98f311f8429bd5308c663d697 362e7c345da3b3e45b7d37c1542d0f0c
        1abc2083a6a4ba64bbd93f06629ef368 c1c817bbe3e66ed4495226e3f15353bc
        f21d6ccf23b85a34f9f562b377a53a6a fde141a01c1576346b7c7b49e28bc29d
        ab545da62ca1c834e9d4edf6c1c4d962 2b8ac90850875dd4c8f027dd1f7490cf
        b52eb78ce0776e44a8271a32a6f4f54d 694b6c75fc4a22e4694357ec733b4904
        0663ee40b7b16364e8b64bc78de91163 514315524b3d7614182af8a457c203cd
        8a835cde7379f0e47bdbc53fe5a210c3 cc56cb244d4a45b4ab06a77fde5e2ec1
        cf7779e306798504ab31166b1233b85e b37a712a9b53c00478d5ecae6755ad3f
        150cde970b0c006478257e81537acf92 e76644f1a6cf90540b155e0c906587e4
        9ef2cc458d4b33845a8bda6ef6c4a3cb b1bd09eecb5fefc43801d3b34e8f6b99
        ec70560460795134c910ea757b1f64a3 44d70065d830a1147acc6216fe9175dc
        ad54d81fca6467544be62c7763d49deb 6cb12e537a0b6484183b41b5eb2b8466
        5767b87c92ef4f2438562434cfbfe15f c9732efcc73853f4ab1b3f60cc2e25a1
        d271a3c1694dbd241938955cf14ac5a8 b79fea18e3da3244bb399bd716342231
        56298fdc51f77ef4c850ad0027b07566 fe048e20d30efd341a67f71137387dfd
        2ba3c18a6b460924983bfca8d9139621 13f251b3df16f8b45991744192b3becc
        0e04b888d0faf074f91c8f25919f14d1 92e1b72c6bec6ea4d983f5210284f3a0
        1c6225a2df959a145b98d4c9003ed5e4 15e3397e1c204ca4b98190fd4de02b6f
        baac2871d5babd445ad650ff476c5739 ecc78219272ba6a438017de3b66e4864
        313468fc040677047a8688057fb0dc68 a03cbd9fb64570b42b04e2d79a979e4d
        9d7a59efeac01364ea2ec3b77c3530b0 7b6d48652f59ab840a62d28e28a72e4d
        2a964be399f7f8b489ff24acb9a9e9fc cea4db540fae35240971e12841fca843
        21d6cd7ba39c1aa4e86e269fc189b774 65558bf848093274c84b165fcbb53452
        dd6f3d940004b0e48b3a9ee5136f70d3 83046985540a96f40a12df36927a99bd
        fe157951b4d291647bec5547e1cac633 b5d07f47e7336dc44ae41b5f56f4b8a6
        44675e9b00543064caa5c2689c686779 0db493828be797e4c932263f2ce9a31c
        554edbe9d12bd4143b9f04fe325abc89 1ebe7d1d8fdd3c4459c1f21016d18095
        5bed2c2386f747b4b8874947778705a1 c6715c738d9169542b4eb01ae45ea625
        4ff69c13f16099543956e4c80ff27cc6 03681d99a8e31ca439485f02ebcca47e
        11be5b26459a5ce4580f5ce0d85a7856 110aa282a10cf4c4782f65064a2b7f1b
        980e328808732ab4c9af1c795f25b560 3c0a1170d081ac5489f32daeab128096
        4937c247bd963b14b96183c2ae9353ea 89a8dce91449189499c153cb65013cf5
        9641c504377a4074aa53d9d095f90620 6515c72c0d35d704f9345eb643f78ea8
        32a2fe59640a90648ae6ac31fc209d3a 8e7cf9b9ddf58994fa0644a092e334bc
        c6408f87f1d86d94984844b7ef8b5437 e6de20d3e99c46c4a98d5edf38a5e479
        ce13e831e4e5da742a18b83a4a192628 5cb1d249ba59e61469e1e4791e6abd59
        c2f23c0ac899d7d4784c1eee81fa6e8d c0013a5c74e4c224cb8a948c6248e75c
        891b36809bcd0fc41826ca1141300bdb 2801b51c9dae7df4ca0c5db63dfc292e
        dd46205712ca88045ab0aa0c8c31ddc1 8c9f224004ae3e64db5aae3a32160f76
        c11e06b4ea0a40b48afc2959af0d6633 2e6fee824225b0341b40b4ea4c519983
        60b332e30e0325045a76dcc84f3e427b 72a694c9d70cca745a991b2bab9c19b3
        9d84a871d316cc145a79602390bfcf57 5003384f682aa294c97322845c26b5dc
        1e9b410d6abe8b349a4534295affe631 0114c9246a694684c9ceb56c9be1512d
        50e04a0855681f24fa9190bec60e60e8 bfaf8a62953944444a50e4245da07506
        e0b2fcf129a43714882859cc1d6301b3 8bc047521bbe94a4db2278b0693a961c
        34bcfe3f450ad3d4d8b4587d25adb7a7 4e0194c7958e2264699c95e40491f26f
        4ef3041b2af268042b13b2ac655c56e2
    """),
    (786, 787, "NOT_APPLICABLE_", """2 3"""),
    (788, 792, "guid_", """
        f147e291a4d0f2a47a54070b37cd8fde 880cec6672bd1cd4ba945ae841d58321
        d2585cc8673e3c942bc57d6d70a5ac02 7983e7cf97a3ae341bf2fa6ec3c5b28c
        c80146c3a8c71724cbe4539f24462b8d
    """),
    (793, 793, "NOT_APPLICABLE_", """4"""),
    (794, 972, "guid_", """
        cfd1ce55b326aec449eea452039be9b2 d549cb6617efc3f4e8f66f4c4966996f
        02ea069301883a04f98f6ecc2ba5fcb8 e969358f472d80b478904d8e6473d4de
        22cdcc787c796cc44b6c98e2dfdf226e d41440bf719c2c8489f873b6088d8ba1
        5c57f6ad0d9fbca4f8212183bf5c75ae 35af0a24a9801444a846d9c2719be212
        a4b7ffc12253d4949a20109c28d27aad 87500f350e63f5b4e836e9e0c9c22469
        63ec4e5b106b0c041aea6848078bf1a7 a8696354f4a115244a80f93b25ccc108
        462aa5500eec399428b050f89d770d72 a9bc1f2f64a47644ea01a5b6d140cb81
        f7b07d8f0d8a3f644bdbc71b4169f05f 7c80e8f2985b64f458eb7b084eab5261
        1316ba0b89e3fef47ac7c0ac8d707894 1f183a7ffa7963d4a8cb04fe6f58e414
        314b0c967483e1845ae3706f10acc1df 25415a6fe6f8c2149a34317198f5cb6e
        8c9ccecb2524a37489501dd5a13323fd 1757c3fa5765f18449448ce3ee79f9c6
        a949410ce81dffc4ab5f6fdae0a969d9 e6bb4537b97bde143a5da04e072b02a2
        82f123c0c7079b94797b7769e6da2e5f 9286ccecfb258564686ba665985e368d
        9bc4462dfdae433489c58c539fe55178 e9cf0d3b85bacdc4780740b26cad7cef
        20fce78bf17be5341b94c2739adb21f9 f7b2bc193296c704bbdacb8feb1e1b93
        0bcdd8606f15fe0488420f6e8fe1622f 3e7db06763810e9479a991bc2fc082a0
        9c95b96360b92ea44b71b856ae4eeb8b 3d16d8bce1650d54daea0941b324f0b6
        38e1b97374b26eb429c8dc6bcd994196 3fff8ab790b1b0042a81f711c6ff6b07
        b4b0d2500a431a74589b50a127c183c1 aa4460962d81acc4d9cf4a12384895a9
        87f009d3c943bd146935bdeccf62c9e4 84651ad9279862747af3017906214a5d
        6146c556935d2344e9c96ce03a148134 d5abe97f8c775be4297b62b9a8919929
        96188b82f57899c49a37b207b2518afc fd5e608157bfc1e428bd58ce57e9f685
        21b0779e0f9032a4fb720bf7729f57a2 9cf0518b60d91174aab605bd80c4bb14
        a6aaaee317060524ea863bc6d99ae20d a62ba5b1c3c859c4da429b9145112376
        085e1463e06496c49ba8dd0178610f8a 5bd6d995611268c4d9951724e7633967
        ce5375973f1d87f41b36b930f66fb96b 5ff59691ac9958548a6899d84aa5d632
        9bfd7d091273cac47be9e09ae2319ad8 61c3d5350b65a07499aa02aa0dadcd00
        982671d9f68e77e4cb8ef41f14765455 9a9db68edde27ac4b81e7dd33e595de2
        c3cf71d6c1c70934e867d3a81b1f1b83 870b52a336bcd1c40a43ca19729d9a62
        0438f0ca68c751045a458cab454caf9f 46afdf942fb84c847aa7c59ff4cbd4ab
        f1df047d8d263f3408215d63b5994665 a594b3202ce4be34683e87f6e797050f
        fcbc07c58fcdc494db483a560c8339b3 eaae23e94f52f574f889cf2019422578
        d86dfffc38df43d44aa2133d744b92ad 23b615a42adf4ce49b326e92f36c2e7c
        8b30d584fe3446549b4af99aef6ab0ea dd48de4211cdfde47b049528a8727741
        8c1cbe51f4bee0d478138c348e89a97b 604b80f3b01da4843b11b526f93f0838
        c6538fe38ce18aa47a89519256243634 42d26e5743c01e14a83890060eba68f0
        d11972cca37451641b7265fb78353f28 ebfa2bd4d9906f043aa98853bd999e39
        babacd18b06d2454cb4b9c8b72961ead 01e5d87c98fe7f540be8d09e7cd1b9d9
        e8f1ef73122f0144ea047f412612b0f0 51351bc5b7e46574dadb5747dde308d3
        cf1df9c52a01a9143bd29fc457c8e430 901f4ef329a4b194cad7cc51092da388
        5632c16074fa9dd4eafb451cd356c7d2 a86becd753c97e64793fcddb9fcf5c16
        4e91521db8be80341808765afcbc7786 32a8ea573a2b35f418492fda558800a2
        67e31e09d4d807142abff3b55ca8b280 3debcead219b0d34b92e59473b23b243
        302a71081e20eea49ac244db7d66e67b c8676498a7dcf3a4c9b85ca27f85ce48
        dd13c604048136d409d6522aeb46a506 c24634db44878724da5ed08e106a3504
        b6c1b5acbc89d884299ea6a2501111e9 ff20430c58e2e2548b8457c90792e3b0
        19770f925af150a4a9e106e71f57b114 da354500884a57d4f86d6c87b806f7df
        ec5b25e77e373214b84a4487f23e6adb 08e520f1bf0806645b7a22686fd775af
        521e00dafb8de0040bba75c6aafa6d28 86bfd6886114ac44fb3aa5b8436f6559
        4d125d058c2923f44b7c58930ad44746 0d826632cb6bb994c86612def70daa80
        6f54a2d9c979c2342bbb1302520cf62e 5b95ce5e133f1644785f469542e92dcd
        22fee64b8af47934bb6d5ef5155865a6 b2c7f102186d9d941a7127abc3ecb168
        31ee743118f11044286bd7f6f34409c2 8022a73487b8dc4439c18b2a76f6e6b3
        9b97c79b20d235942bcea2a34014a74b 5f4da07e07fe3b0489c34b5376294628
        b331c64a916cd9f40a5047f6eb1a8ece adf7da43b7601bc43b6c4245552454d2
        57c0cf7dc394e574986328fe0500d0c4 d92e81e6e01100249b3e8095cbc05a2b
        4b65a866c71440946a3118aca5e294c5 bdf78354771a68f409c15ad4b4398bef
        93e8321e4b04e8e41967cb33cc516b37 eed96fb120cd40c4eabd95ca4cc57387
        94a1876ec7131dd4983cf34052d9ea82 9d303b54fbe524d43b6642d457080fc3
        4285079537e7cfa47ad67fe65e53104a a8b0ed796416b31489bf052623d0506a
        06e5e944694eecc48a9955e29334dc8c 8ef82c81580f2d64c8a3aa46bd0ceb0c
        6ad183bd794d35549a1e320cb5ff2245 5f67c170b7558c6428385d48d11c66bc
        e86de1c15661aaa45869b73f31e07bb4 f2613b33b574ff24aa8360d56e0c2d86
        c1058a065153ed84c9f2eec042033866 01880955f3664de4aa70f771e085245d
        ad9a3545673f8094e9002a39331dfa0a a6995071ce5ea654f940d36e18d4fe74
        2e32ee37a66af904895244d7c32c554d 1f09efe1e658144498917c9654e33b38
        fa4c052662ff25442a40d2bb3077f73b 8b8a92f78aa60a14faa2f73de7007be1
        b91d82dfef6155044aaa62aa114f3e58 0db16b42f4506ab479c746b4bb9de79d
        e4ca8b6037c262646aa00bc3f59897be e83035dab19ad4e4192e6f7bd42e6dde
        21d138aa642a62342a556b08496edafb 7b55f664568a38e48baa80cbe5cc71dd
        47938d28461fd644d82c8b0391eb1d21 7db725b0521fb69409b1fc266addf603
        820d1f325daf8314e9d775bb359ec11e f0efcb1442f15e64e906f894051962a8
        c4658d025d3243a41abeb0e8cb0209d8 42bd708b1ae0277419955918b6631551
        c6fdbbde546d6594482a4c632bdf16bd 226eb4bf5f104ef4586543fbe09e91ca
        09dfb01470c1c0a438d51a560be9d665 c4f1c08ba936166428f93d9c50ad7a46
        df3834a428de7cf4fbd529382167a8f8 7f1c80ef381aa3c4586fb08ed62aec07
        65f9daed105d47e4f9bb66efe33c2845 7be97c2aaa7bcd048a0d26bbfc967d00
        c96e5706c9dd50646b9cf29810a0b6cd 07c5f207ce9a42d418bba81bca5d958f
        4bdb9820189e71e459a94ac012951845 ecfc56ce45daa1f418afbd18459c9700
        3a3d81480ad491047b115349901776c3 ba006f38a6160684f9d96b6c5b762798
        b67d85063e2a49e42b8ccdf4aa379fb6 74be7804c2eea1946b4be8b3cdc06fe7
        352308286db225c46b8c92ee8257e30e a209961cb4dfc5945825e820a936a364
        8f066f2d22e772947ba12216a5ec1e96 505fe7ed378cfad46a62a2f437cb8339
        4c6b67b13dad8174396ba7357e9a1d94 3ec9cae21903f28419002e989459b851
        a3fd65936af72ec4d853bb04300aaf5c 19ec14fdbb525fa43be6aa614105d3da
        58d93c635de6159408d201869b3f712a 3f1dfac007a487941892f69fabbe9e4e
        0899622ec621ef94a950068496e3fcb3 4b88ad4c2fa87724cba1b9d2e6a9611d
        1e193546f58cef646bd7977144c5a128 49446d44961274f4f968fb3cf59c3b91
        38872741b015d6e4aaa2bb928ecb99cb ad2afc160287e544fbcbde4848f8b027
        85ce61fab2ff0fd47bfd1443deccbb15
    """),
    (973, 1036, "Languages_", """
        Afrikaans Albanian Arabic Azerbaijani Basque Bengali Belarusian Bulgarian Cantonese Catalan
        Croatian Czech Danish Dutch English Esperanto Estonian Filipino Finnish French Galician
        Georgian German Greek Gujarati Haitian_Creole Hebrew Hindi Hungarian Icelandic Indonesian
        Irish Italian Japanese Kannada Korean Latin Latvian Lithuanian Macedonian Malay Maltese
        Mandarin Norwegian Persian Polish Portuguese Romanian Russian Serbian Slovak Slovenian
        Somali Spanish Swahili Swedish Tamil Telugu Thai Turkish Ukrainian Urdu Vietnamese Welsh
    """),
    (1037, 1133, "Menu_", """
        LeaveBubble ConnecBubble DestinBubble AvatarBubble ContentBubble OptionsBubble StatusBubble
        SelfieBubble GroupieBubble 3DGroupieBubble EditAvatBubble CommsBubble SFXBubble
        AccountBubble ChangeSeatBubble AboutBubble SwitchUserBubble FeedbackBubble CreditsBubble
        TandCBubble CopyrightBubble DemoDisclaimer BuildInfoBubble QualityBubble SelfieCount5
        SelfieCount4 SelfieCount3 SelfieCount2 SelfieCount1 SayCheese ProfileUpdated Close Back
        Cancel Quit ConfirmLeave KeyboardName FetchList DownloadFailed Uploaded BuildID BuildDate
        ServerStatus ServerOnline ServerOffline Default CanSendTandC CanSendFeedback Feedback
        FeedbackFailed TandC Copyright TandCFailed CreditsTop CreditsProduction CreditsProgramming
        CreditsAudio CreditsArt CreditsQA CreditsOther CreditsThirdParty CreditsEscUni
        CreditsLivTour CreditsThanks CreditsTM OK ChooseAccountMenu Next Skip Saved Continue
        AddedToTimeline RiftOutOfBounds TrackingLost RiftOriginalPosition OptionsAudio OptionsMono
        OptionsStereo OptionsDragLook OptionsTiltLook OptionsRecentre PhotoSaveFail
        OptionsMagicWindow OptionsCardboard OptionsRetakePicture OptionsQuality TlsException Exit
        ConfirmExit LinkOculus UnlinkOculus AskToLinkOne AskToLinkTwo Link Unlink LinkSuccess
        LinkFailed
    """),
    (1134, 1139, "User_", """Online Offline RandomOn RandomOff Busy NotBusy"""),
    (1140, 1141, "Menu_", """BusyHelpNotice UseKeyboard"""),
    (1142, 1143, "User_", """PhonecallStarted PhonecallEnded"""),
    (1144, 1284, "Menu_", """
        On Off Enabled Enable Disable Disabled DownloadPrefix DownloadSuffix SteamVROutOfBounds
        SteamVROriginalPosition LinkSteam UnlinkSteam Account SpectateNotAvailable PSVROutOfBounds
        PSVROriginalPosition LinkPSN UnlinkPSN PS4_ToVR_Hold LinkDisclaimer PSNTM PSNTMSplit
        WarnServerOffline WarnCheckConnection PS4ControlsPointerTouch PS4ControlsSelect_Press
        PS4ControlsGrid PS4ControlsBack PS4ControlsHoldToVR PS4ControlsCamControl
        PS4ControlsHoldRecenter PS4ControlsClickHelp PS4ControlsSelect PleaseWait PS4_Party_New_Warn
        PS4_ToVR_Unplugged Spoken_Languages Topics Location About BeingSpectated NotBeingSpectated
        Viewing ConfirmSpectateDisable ConfirmSpectateEnabled RecordingStarted RecordingEnded
        MessageFrom MessageReceived Send Watch Tutorial_Parlo Replay Record
        SpectatePreferencesChanged StopPlayback StartRecording StopRecording View Begin NotYet
        OutOfBoundsOne OutOfBoundsTwo OrigPosOne OrigPosTwo PlaybackFinished Controls NoneGiven
        OrbiqViewers Discard Local Upload Delete Brimo ExperiencesHD ExperiencesSD OfflineExperience
        ExperiencePreloadForReplay QualitySD QualityHD ChangeQualityToHD ChangeQualityToSD
        QualityNotChangedDueToLoading TrackingLostWindows Submit Android_Default_Microphone
        ArCore_Not_Supported ArCore_Install ArCore_Update AR_PreOnBoard AR_Intro AR_Tutorial
        AR_DestinationNotSupported Finished AR_SwitchReality Welcome AR_PleaseSelectReality
        ARKit_IOSVersionNotSupported MagicShow_Invitation CreditsAudioKinetic AR_Choose AR_360
        ArCore_Unknown Account_Data_Download_Title Account_Data_Download_Message
        Account_Data_Download_Note Account_Data_Download_Button Account_Data_Download_Started
        Account_Data_Download_Finished Account_Data_Delete_Title Account_Data_Delete_Message
        Account_Data_Delete_Note Account_Data_Delete_Button Account_Data_Delete_Confirm BuildVersion
        AssetTag Architecture OperatingSystem Profile_NotContact Profile_Block Profile_Report
        Profile_Cancel Profile_Reported Blocked_User Blocked_Details Blocked_Unblock Blocked_Dismiss
        Safeguarding_Message Safeguarding_Response 3DMap_SafeGuard_Message 3DMap_SafeGuard_Response
        ContactsEmpty_Message ContactsEmpty_Response SentMurno DeleteMurnoAndExit SaveMurnoAndExit
        Invite_Contact_SMS NOW_My_Avatars NOW_Avatar_List_Item NOW_Avatars NOW_Pick_An_Avatar
    """),
    (1310, 1367, "Menu_", """
        Account_Recovery_Email_Title Account_Recovery_Email_Message Account_Recovery_Email_Note
        Account_Recovery_Email_Button Account_Recovery_Email_Started Account_Recovery_Email_Finished
        Account_Recovery_Email_Button_2 Account_Recovery_Email_Message_2 Account_Recovery_Email_Sent
        Account_Recovery_Or Avatars_Delete Avatars_Outfits Avatars_Customise Outfits_Delete
        Outfits_Duplicate Outfits_Customise Outfits_BackToAvatars Outfits_CreateNew
        Avatars_CreateNew Delete_Murno_Confirm Delete_Murno_Problem Share_Msg_Guest Share_Link_Guest
        Share_Msg_User Share_Link_User Outfits_Select NOW_Outfits ML_Archetype_Button ML_Popup_Title
        ML_Popup_Body ML_Popup_Button1 ML_Popup_Button2 ML_GenerateAvatars Delete_Video_Confirm
        Delete_From_Camera_Roll Option_Toggle_FreeLook Option_Select_UI_Layout Option_3D_UI
        Option_2D_UI Option_Mouse_Sensitivity Tap_Chat_Details Tap_User_Details Chat_Details
        User_Details User_Block User_UnBlock User_Report Confirm Block_Text zKeyboard_Popup
        zKeyboard_Popup_Yes zKeyboard_Popup_No Archetype_Edit AR_Toggle AR_Enable AR_RecordIn2D
        Halloween2020_Popup Halloween2020_Button
    """),
    (1368, 1385, "Messaging_", """
        Someone ServerDown TimeJustNow TimeSuffix IsTyping NOW_Create_Message_Title
        NOW_Create_Message_Text NOW_Need_Avatar NOW_CancelledImageSelection NOW_ImageSetFail
        NOW_TryAgain NOW_RemoveRequest NOW_Removed NOW_FromGroup NOW_DeleteRequest NOW_Deleted
        NOW_LeaveGroupRequest NOW_LeaveGroup
    """),
    (1386, 1472, "Notifications_", """
        EnteredVR EnteredMagic FriendReq AcceptNow Accept Decline IsOnline IsFriend IsBlocked
        IsOffline ServerOn ServerOff Cellular Wifi LostInternet ConnectHeadphones
        HeadphonesConnected Added RenameFail Deleted CantDelete Sharing NoPhotoscapes SessionFull
        HasLeft IsHost YouHost Kicked KickedByError ServerUnresponsive Blocked WillBlock
        YouHaveNowBlocked BlockedEmail WillFriendReq FriendRequested WillUnblock Unblocked
        WillUnfriend Unfriended Recenter No Yes CantSpectate CantInvite RequireVersion JoinReq Allow
        Deny JoinReqKick JoinKick JoinInvite Join CantFindUser JoinFailedNoUser JoinFailedVersion
        Required JoinTimeOut JoinCancelled JoinDenied FullSession JoinFailed NoUser
        CantInviteNoAccount InviteDeclined InviteError InviteTimeOut InviteAcceptTimeOut
        InviteNoResponse UploadFailed FileNotFound NoSBSOnClients MonoPrompt SpectateEditAvatar
        YouAreNewHost SessionSpectatedBy NewHost_People NewHost_Person FriendsOnlyIs PermissionIs
        DoYouAcceptSettings On Off NewHost MessageFrom MessageReceived GroupieTimeOut
    """),
    (1473, 1476, "Notifcation_", """OrbiqTimedOut OrbiqCancelled OrbiqDeclined OrbiqFull"""),
    (1477, 1478, "Notifications_", """OrbiqIntroduction OrbiqWarning"""),
    (1479, 1480, "Notification_", """WouldLikeToWatch SettingsApplied"""),
    (1481, 1554, "Notifications_", """
        RecordPlaybackTutorial OrbiqBusy OrbiqInfoBox DueToStart Uploading_Orbiq Uploaded_Orbiq
        Downloading_Orbiq NoUDP UDPLost UDPRestored ControllerConnected ControllerDisconnected
        DayDreamControllerDisconnected GearVRControllerTutorial OculusGoControllerTutorial
        JoiningSession SpectatingSession ViewingDestination ExperiencesHD ExperiencesSD
        FirstStreamComplete ExperienceLoadFailed AmbassadorJoin YesPlease NotRightNow
        MRMicPermissionsOne MRMicPermissionsTwo ZorvikReqMic DivevTutorial DivevPostMagicTutorial
        JoinFailedExperience InSessionAudioLowered InSessionAudioRestored Cast_Download_Wait
        Cast_Download_Skip Too_Many_Friendship_States Session_Killed_Reason
        Session_Killed_Reason_Unknown Orbiq_Maintenance Video_Disclaimer VideoFeatureWelcome
        Error_NoVideos Error_NotSupported Error_General Error_TimedOut Error_Network Error_Bandwidth
        NOW_Saving_Avatar NOW_Saved_Avatar NOW_Save_Avatar_Failed NOW_Delete_Avatar_Question
        NOW_Delete_Avatar_No NOW_Delete_Avatar_Yes NOW_Avatar_Exit_Without_Saving NOW_Avatar_Save
        NOW_Avatar_Do_Not_Save NOW_Avatar_Loading_Avatar_Editor NOW_Avatar_Loading_Avatar_Components
        NOW_Avatar_Loading_Avatar_Data NOW_Avatar_Opening_Avatar_Editor NOW_Avatar_Loading_Cancel
        ARFindPlane ARHitPlane ARPinchToResize NOW_Outfits_Save NOW_Saving_Outfit NOW_Saved_Outfit
        NOW_Save_Outfit_Failed NOW_Delete_Outfit_Question NOW_Delete_Avatar_Last_Question AR_Play
        AR_Ready Error_WaitForNextVideo Error_InvalidDurationInfo
    """),
    (1562, 1653, "Onboarding_", """
        ZorvikLogo ZorvikVersionNo ZorvikVersionName Message Headset MRHeadset Welcome NoInternet
        NoInternetRift MenuBubble LookAt PointAt LookorTap PointAndClick SelectBubble ClickBubble
        UsedZorvik NewZorvik ExistingZorvik ChooseAccount NewAccount ExistingAccount ShowAround
        SignIn CheckCredentials SyncAccount Problem EmailSentTo EmailSelectYes AvatarIntro
        AvatarComplete SelectEmail EnterEmail KeyboardEmail MenuIntro ConnectIntro FriendIntro
        SearchIntro ListIntro RandomExplain Outro SendingEmail ProblemEmail SentEmailOne
        SentEmailTwo CheckStatus StatusExpiredReq StatusProblemConnect NotValidated CheckAgain
        CheckingAgain ResendEmail EmailSuccess AccountVerified WelcomeBack DatabaseCorrupt
        DatabaseCorruptReset AccountOffline UnAuthorized BadAuthorization SentEmailTwoMono
        CardboardStartup WaitForDownload MenuIntroMono InvalidEmail EmailSuspended GetStarted
        PleaseWait FileShareLibraryTutorial1 FileShareLibraryTutorial2 FileShareLibraryTutorial3
        FileShareScreenRoomTutorial RiftSelect PS4Select AccountCreateError Splash_Top_Welcome
        Splash_Top_Slogan Splash_Top_Name Splash_Version Splash_Version_Number Splash_Bottom
        PS4_Party_Warn PS4_Party_Gone PS4_PSN_Required Err_Content_Download_Connectivity
        Err_Content_Download_Space Err_Content_Download_Download Err_Content_Download_Cellular
        Err_Content_Download_Permission WelcomeMessageOne WelcomeMessageTwo KeepLooking
    """),
    (1654, 1654, "Onboard_", """PermissionsBlock"""),
    (1655, 1678, "Onboarding_", """
        RequiresPermissions OculusTouch IOSPermissionsBlock ConnectionError PlayWelcomeMessage
        AvatarSelfie MenuBall_Stereo MenuBall_Mono Avatar_UseThisAvatar Avatar_EditThisAvatar
        Destinations_Intro Theatres_Intro MenuBall_Intro FileShareLibraryTutorial2_iOS
        PhoneChooseCountry PhoneMissing CountryMissing CountryInvalid PhoneInvalid ProblemSMS
        PhoneSuccess WelcomeToNow EnterCodeAuto EnterCode
    """),
    (1679, 1927, "ISO_3166_2_", ISO_3166_1_ALPHA_2),
    (1928, 1928, "ISO_3166_2_", """ZZ"""),
    (1929, 2024, "Onboarding_", """
        Page1_Title Page1_Copy Page2_Title Page2_Copy Page3_Title Page3_Copy Now_Legals Signup_Title
        DOB_Title DOB_Order DOB_Message1 DOB_Message2 DOB_Message3 Verify_Phone_Number
        Send_SMS_Enter_Phone NOW_Permission_Location_InUse NOW_Permission_Location_Always_Featured
        NOW_Permission_Location_Always_Contact NOW_Permission_Location_InUse_plist
        NOW_Permission_Location_Always_plist NOW_Permission_Camera_Usage_Description_plist
        NOW_Permission_Microphone_Usage_Description_plist
        NOW_Permission_Contacts_Usage_Description_plist
        NOW_Permission_Photos_Library_Add_Usage_Description_plist
        NOW_Permission_Photos_Library_View_Usage_Description_plist NOW_Permission_Location_Title
        NOW_Permission_Location_EnableInSettings
        NOW_Keyboard_Permission_Photos_Library_View_Usage_Description_plist
        NOW_Permission_Tracking_Usage_Description_plist NOW_DOB_Missing NOW_DOB_Underage
        NOW_DOB_Overage NOW_DOB_Invalid NOW_Permission_Microphone_Title
        NOW_Permission_Microphone_Message NOW_Permission_Notifications_Title
        NOW_Permission_Notifications_Message NOW_Permission_Location_Title_Background
        NOW_Permission_Contacts_Title NOW_Permission_Contacts_Message
        NOW_Permission_Contacts_Title_No_Contacts NOW_Permission_Contacts_Message_No_Contacts
        NOW_Permission_Camera_Title NOW_Permission_Camera_Message
        NOW_Permission_Camera_Title_FaceTracking_Disabled
        NOW_Permission_Camera_Message_FaceTracking_Disabled
        NOW_Permission_Camera_Title_CameraProfilePic_Disabled
        NOW_Permission_Camera_Message_CameraProfilePic_Disabled
        NOW_Permission_Camera_Title_CameraAR_Disabled
        NOW_Permission_Camera_Message_CameraAR_Disabled NOW_Permission_Photos_SaveToLibrary_Title
        NOW_Permission_Photos_SaveToLibrary_Message
        NOW_Permission_Photos_SaveToLibrary_Title_No_Photos
        NOW_Permission_Photos_SaveToLibrary_Message_No_Photos NOW_Permission_Photos_Share_Title
        NOW_Permission_Photos_Share_Message NOW_Permission_Photos_Share_Title_No_Photos
        NOW_Permission_Photos_Share_Message_No_Photos NOW_Telephone_Description
        NOW_DOB_Minimum_Age_Warning NOW_Permissions_Dialog_Deny NOW_Permissions_Dialog_Allow
        NOW_Permissions_Dialog_Settings NOW_Permissions_Dialog_Confirm
        NOW_Permissions_Dialog_Decline Send_SMS_Enter_Phone2 Enter6Code WrongPhoneNumber
        ContinueGuest SignUp Recovery_Title Recovery_Message_1 Recovery_Message_2 Recovery_Button_1
        Recovery_Button_2 Recovery_Sent_Message Recovery_Button_1_Sent Recovery_Button_1_Retry
        Recovery_Fresh_Start Recovery_Sent_Dialog Unrecoverable_Title Unrecoverable_Message
        Warn_Content_Loss GuestPrivacyConfirm TermsUpdated NOW_Permission_Camera_Title_FaceCreate
        NOW_Permission_Camera_Message_FaceCreate NOW_Permission_Camera_Message_FaceCreate_Disabled
        Login Terms_And_Conditions Terms_Link Number_Not_Recognised Carousel_Remind_Guest_Title
        Carousel_Remind_Guest_Text Carousel_Remind_Guest_SignUp Carousel_Remind_Guest_MaybeLater
    """),
    (2025, 2026, "VideoShare_", """SnapChat_VideoTooLong_Dialog_Title SnapChat_VideoTooLong_Dialog_Message"""),
    (2027, 2037, "BodyTracking_", """
        Unavailable_Dialog_Title Unavailable_Dialog_Message EarlyAccessMsg_Title EarlyAccessMsg
        Weblink Go MoveIntoPosition BodyDetected Recording Apply Rerecord
    """),
    (2038, 2038, "Onboarding_", """NOW_Permission_Speech_Recognition_plist"""),
    (2039, 2042, "BodyTracking_", """EarlyAccess_Link RaiseArms Back StartRecording"""),
    (2043, 2054, "MurnoKeyboard_", """
        Not_Installed_Title Not_Installed_Instruction_One Not_Installed_Instruction_Two
        Not_Installed_Instruction_Three Not_Installed_Instruction_Four Not_Installed_Bottom_Button
        Installed_Title Installed_Instruction_One Installed_Instruction_Two
        Installed_Instruction_Three Installed_Instruction_Four Installed_Bottom_Button
    """),
    (2055, 2066, "Onboarding_", """
        Saving_Video_To_Library_Loading_Text OpenCamera AR_Explanation AR_HelpOne AR_HelpTwo
        AR_HelpThree FUTX_CreatePopup FUTX_AvatarEditorPopupOne FUTX_AvatarEditorPopupTwo
        FUTX_LookingGoodPopup FUTX_OutfitEditorPopup FUTX_PlayRecordPopup
    """),
    (2067, 2072, "Config_", """
        PLIST_MicrophoneUsage Mic_Bluetooth_A2DP Mic_Bluetooth_SCO Mic_BuiltIn Mic_Headset
        Mic_USB_Headset
    """),
]


def members():
    """(value, name) for every named id, in value order; raises on any inconsistency."""
    iso = ISO_3166_1_ALPHA_2.split()
    if len(iso) != 249 or iso != sorted(iso) or iso[0] != "AD" or iso[-1] != "ZW" or len(set(iso)) != 249:
        raise SystemExit("ISO 3166-1 list must be the 249 codes AD..ZW in order")
    out = []
    next_free = 0
    for first, last, prefix, names in RUNS:
        names = names.split() if isinstance(names, str) else list(names)
        if first < next_free:
            raise SystemExit(f"run {prefix} at {first} overlaps the previous run")
        if last - first + 1 != len(names):
            raise SystemExit(f"run {prefix} {first}..{last} names {len(names)} members")
        for i, rest in enumerate(names):
            out.append((first + i, prefix + rest))
        next_free = last + 1
    if out[-1][0] != LAST_VALUE:
        raise SystemExit(f"last id is {out[-1][0]}, expected {LAST_VALUE}")
    seen = set()
    for _, name in out:
        if not re.fullmatch(r"[A-Za-z][A-Za-z0-9_]*", name) or "__" in name:
            raise SystemExit(f"{name} is not a usable C++ identifier")
        if name in seen:
            raise SystemExit(f"{name} appears twice")
        seen.add(name)
    return out


def render(items):
    header = [
        "#pragma once",
        "// Generated by tools/gen_localized_strings.py: edit the runs there, not this file.",
        "// Message ids of every user-visible text. A member's name is its translation",
        "// term; its value is fixed by its place (neighbours are reached by adding 1 or 2).",
        "",
        "#include <cstdint>",
        "#include <optional>",
        "#include <string_view>",
        "",
        "namespace Zorvik {",
        "",
        "enum class LocalizedStrings : std::int32_t {",
    ]
    prev = -1
    for value, name in items:
        if value != prev + 1:
            header.append(f"    // {prev + 1}..{value - 1} unused")
        header.append(f"    {name} = {value},")
        prev = value
    header += [
        "};",
        "",
        f"inline constexpr std::int32_t kLocalizedStringsCount = {LAST_VALUE + 1};",
        "",
        "// The id's term, or null for a value no id has.",
        "const char* LocalizedStringsName(LocalizedStrings id) noexcept;",
        "// The id whose term is `name` (exact, case-sensitive).",
        "std::optional<LocalizedStrings> LocalizedStringsFromName(std::string_view name);",
        "",
        "// The id `offset` places on.",
        "constexpr LocalizedStrings operator+(LocalizedStrings id, std::int32_t offset) noexcept {",
        "    return static_cast<LocalizedStrings>(static_cast<std::int32_t>(id) + offset);",
        "}",
        "",
        "}  // namespace Zorvik",
        "",
    ]
    names = {value: name for value, name in items}
    source = [
        "// Generated by tools/gen_localized_strings.py: edit the runs there, not this file.",
        '#include "foundation/LocalizedStrings.h"',
        "",
        "#include <string>",
        "#include <unordered_map>",
        "",
        "namespace Zorvik {",
        "",
        "namespace {",
        f"constexpr const char* kNames[kLocalizedStringsCount] = {{",
    ]
    for value in range(LAST_VALUE + 1):
        source.append(f'    "{names[value]}",' if value in names else f"    nullptr,  // {value}")
    source += [
        "};",
        "}  // namespace",
        "",
        "const char* LocalizedStringsName(LocalizedStrings id) noexcept {",
        "    const auto value = static_cast<std::int32_t>(id);",
        "    if (value < 0 || value >= kLocalizedStringsCount) return nullptr;",
        "    return kNames[value];",
        "}",
        "",
        "std::optional<LocalizedStrings> LocalizedStringsFromName(std::string_view name) {",
        "    // Built once; the table never changes.",
        "    static const std::unordered_map<std::string_view, LocalizedStrings> byName = [] {",
        "        std::unordered_map<std::string_view, LocalizedStrings> map;",
        "        for (std::int32_t i = 0; i < kLocalizedStringsCount; ++i)",
        "            if (kNames[i]) map.emplace(kNames[i], static_cast<LocalizedStrings>(i));",
        "        return map;",
        "    }();",
        "    const auto it = byName.find(name);",
        "    if (it == byName.end()) return std::nullopt;",
        "    return it->second;",
        "}",
        "",
        "}  // namespace Zorvik",
        "",
    ]
    return "\n".join(header), "\n".join(source)


def placeholder(key):
    """The text the table first gave a key: its name after the first part, in words."""
    rest = key.split("_", 1)[1] if "_" in key else key
    words = []
    for part in rest.split("_"):
        for tok in re.findall(r"\d+[A-Z](?![a-z])|[A-Z]{2,}(?=[A-Z][a-z]|\d|$)|[A-Z]?[a-z]+|[A-Z]+|\d+", part):
            words.append(tok if len(tok) > 1 and tok.upper() == tok else tok.lower())
    text = " ".join(words)
    return text[:1].upper() + text[1:]


def is_placeholder(key, text):
    def squash(s):
        return re.sub(r"\s+", "", s).lower()
    return squash(text) == squash(placeholder(key))


def render_strings(text, names):
    """en.json with the SCREEN_TEXTS entries set, every other line left as it is."""
    for key, value in SCREEN_TEXTS.items():
        if key not in names:
            raise SystemExit(f"SCREEN_TEXTS names {key}, which is no message id")
        if is_placeholder(key, value):
            raise SystemExit(f"SCREEN_TEXTS gives {key} its placeholder")
        line = re.compile(r'^(  "%s": ).*?(,?)$' % re.escape(key), re.M)
        entry = json.dumps(value, ensure_ascii=False)
        text, n = line.subn(lambda m: m.group(1) + entry + m.group(2), text)
        if n != 1:
            raise SystemExit(f"{STRINGS_EN.relative_to(ROOT)} has {n} lines for {key}")
    json.loads(text)
    return text


def placeholders_left(strings):
    """Keys of the real-text screens whose text is still the placeholder."""
    return sorted(k for k, v in strings.items() if k.startswith(REAL_TEXT_PREFIXES) and is_placeholder(k, v))


def main():
    items = members()
    header, source = render(items)
    names = {name for _, name in items}
    current = STRINGS_EN.read_text(encoding="utf-8")
    strings_text = render_strings(current, names)
    if "--check" in sys.argv[1:]:
        stale = [p for p, text in ((HEADER, header), (SOURCE, source), (STRINGS_EN, strings_text))
                 if not p.exists() or p.read_text(encoding="utf-8") != text]
        for p in stale:
            print(f"{p.relative_to(ROOT)} is out of date", file=sys.stderr)
        left = placeholders_left(json.loads(current))
        for key in left:
            print(f"{STRINGS_EN.relative_to(ROOT)}: {key} still shows its placeholder", file=sys.stderr)
        return 1 if stale or left else 0
    HEADER.write_text(header)
    SOURCE.write_text(source)
    STRINGS_EN.write_text(strings_text, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
