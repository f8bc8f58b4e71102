#pragma once
// The launcher's text labels in declaration order, each with its built-in
// text: X(name, text). The names are also the keys of the per-language text
// resources, spelled as they have always been (Plantform, Comfirm, Entrer,
// Regin). "{n}" are composite-format placeholders.
#define LAUNCHER_TEXT_LABELS(X)                                                                                                            \
    X(Label_Load_Progress, "正在加载...{0}%")                                                                                              \
    X(Label_Load_FirstUnpack, "首次解压资源中（不消耗流量）")                                                                              \
    X(Label_Load_Unpacking, "正在解压资源...{0}%")                                                                                         \
    X(Label_Load_Checking, "正在检查资源...")                                                                                              \
    X(Label_Load_Checked, "资源检查完成")                                                                                                  \
    X(Label_Load_Package, "正在下载安装包...")                                                                                             \
    X(Label_Load_Plantform, "正在连接平台...")                                                                                             \
    X(Label_Load_Notice, "发现新版本，需要下载 {0} 的更新内容，是否立即更新？")                                                            \
    X(Label_Load_Force, "发现新版本，请更新后进入游戏")                                                                                    \
    X(Label_Load_Force_WIFI, "发现新版本，更新大小 {0}，当前为WIFI网络，是否立即更新？")                                                   \
    X(Label_Load_Force_NO_WIFI, "发现新版本，更新大小 {0}，当前为移动网络，是否使用流量更新？")                                            \
    X(Label_Load_Error, "资源加载失败，请重试")                                                                                            \
    X(Label_Load_FirstEntrerGame_Error, "首次进入游戏失败，请检查网络后重试")                                                              \
    X(Label_Load_UnpackComplete, "解压完成")                                                                                               \
    X(Label_Load_UnPackError, "资源解压失败，请检查存储空间后重试")                                                                        \
    X(Label_Load_Load_Progress, "正在载入...{0}%")                                                                                         \
    X(Label_Load_Download_Progress, "正在下载更新...{0}%")                                                                                 \
    X(Label_Load_Load_Complete, "载入完成")                                                                                                \
    X(Label_Load_Init, "正在初始化...")                                                                                                    \
    X(Label_Net_UnReachable, "当前网络不可用，请检查本地网络设置后点击确认进行重试")                                                       \
    X(Label_Net_ReachableViaCarrierDataNetwork, "当前为移动网络，继续下载将消耗流量，是否继续？")                                          \
    X(Label_Net_Error, "网络错误，请检查网络后重试")                                                                                       \
    X(Label_Net_Changed, "网络已切换，请确认后继续")                                                                                       \
    X(Label_Data_Empty, "数据为空")                                                                                                        \
    X(Label_Memory_Low, "存储空间不足，请清理后重试")                                                                                      \
    X(Label_Memory_Low_Load, "存储空间不足，无法下载更新，请清理后重试")                                                                   \
    X(Label_Memory_UnZip_Low, "存储空间不足，无法解压资源，请清理后重试")                                                                  \
    X(Label_App_id, "游戏版本号:{0}")                                                                                                      \
    X(Label_Res_id, "资源版本号:{0}")                                                                                                      \
    X(Label_Clear_Comfirm, "是否清理本地资源?(清理完成后会关闭游戏且重新下载最新资源)")                                                    \
    X(Label_RestartApp, "更新完成，请重启游戏")                                                                                            \
    X(Label_DownLoadFailed, "下载失败，请检查网络后重试")                                                                                  \
    X(Label_ClearConfig, "正在清理配置...")                                                                                                \
    X(Label_RegionInfoIllegal, "地区信息无效")                                                                                             \
    X(Label_RemoteUrlisNull, "资源服务器地址为空")                                                                                         \
    X(Label_FirstPackageNotFound, "未找到首包资源")                                                                                        \
    X(Label_RequestReginInfo, "正在获取地区信息...")                                                                                       \
    X(Label_RequestTimeOut, "请求超时，请重试")                                                                                            \
    X(Label_Region_ArgumentError, "地区参数错误")                                                                                          \
    X(Label_Region_IndexOutOfRange, "地区索引越界")                                                                                        \
    X(Label_Region_NonConfigApplication, "应用未配置地区信息")                                                                             \
    X(Label_Region_SystemError, "地区服务系统错误")                                                                                        \
    X(Label_PreventionOfAddiction,                                                                                                         \
      "本游戏适合12岁以上的玩家进入。\n抵制不良游戏，拒绝盗版游戏。注意自我保护，谨防受骗上当。" \
      "适度游戏益脑，沉迷游戏伤身。合理安排时间，享受健康生活。")                                                                          \
    X(Label_Btn_Update, "确定")                                                                                                            \
    X(Label_Btn_Ignore, "取消")                                                                                                            \
    X(Label_Btn_Package, "更新")                                                                                                           \
    X(Label_Dlc_ConfigVerificateStage, "正在校验配置...")                                                                                  \
    X(Label_Dlc_ConfigLoadingStage, "正在加载配置...")                                                                                     \
    X(Label_Dlc_AssetsLoading, "正在加载资源...{0}%")                                                                                      \
    X(Label_Dlc_LoadingFinish, "加载完成")                                                                                                 \
    X(Label_Dlc_Load_Force_WIFI, "需要下载 {0} 的扩展内容，当前为WIFI网络，是否下载？")                                                    \
    X(Label_Dlc_Load_Force_NO_WIFI, "需要下载 {0} 的扩展内容，当前为移动网络，是否使用流量下载？")                                         \
    X(Label_Had_Update, "已是最新版本")                                                                                                    \
    X(Label_RequestVersionIng, "正在请求版本信息...")                                                                                      \
    X(Label_RequestVersionInfo, "获取版本信息失败，请重试")                                                                                \
    X(Label_Load_CheckUpdate, "正在检查版本更新...")                                                                                       \
    X(Label_Load_ForceUpdate_Notice, "发现新版本，请前往商店更新后进入游戏")                                                               \
    X(Label_Load_InitResources, "初始化资源中...")                                                                                         \
    X(Label_Load_GetConfig_Retry, "正在获取服务器配置... ({0}/{1})")                                                                       \
    X(Label_Load_FallbackToLocal, "无法连接服务器，使用本地资源进入游戏")                                                                  \
    X(Label_Load_InitPackage_Failed, "资源初始化失败！")                                                                                   \
    X(Label_Load_InitPackage_Retry, "资源初始化失败，正在重试... ({0}/{1})")                                                               \
    X(Label_Load_ReInitPackage, "重新初始化资源中...")                                                                                     \
    X(Label_Load_CreateDownloader, "创建补丁下载器...")                                                                                    \
    X(Label_Load_FoundUpdate, "发现更新内容，共 {0} 个文件，{1}MB")                                                                        \
    X(Label_Load_StartDownload, "开始下载更新文件...")                                                                                     \
    X(Label_Load_DownloadError, "文件下载失败: {0}")                                                                                       \
    X(Label_Load_Download_Progress_Detail, "正在更新，已更新 {0}/{1} ({2:F0}%)")                                                           \
    X(Label_Load_Download_Size, "已更新大小 {0}MB/{1}MB")                                                                                  \
    X(Label_Load_Download_Speed_Time, "当前网速 {0}/s，剩余时间 {1}")                                                                      \
    X(Label_Load_Download_All_Detail, "{0}\n{1}\n{2}")                                                                                     \
    X(Label_Load_DownloadComplete, "下载完成...")                                                                                          \
    X(Label_Load_ClearCache, "清理未使用的缓存文件...")                                                                                    \
    X(Label_Load_ClearCache_Complete, "清理完成 即将进入游戏...")
