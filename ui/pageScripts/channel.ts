// The command channel, the first script the host places in the page: it puts the bridge that
// bridge.ts reads on the window.
import type { BridgeWindow } from "../foundation/host/bridge";
import { channelBridge, type ChannelValues } from "./channelBridge";

// The build makes this script a function of its values, which the host calls (page_scripts.cpp).
declare const values: ChannelValues;

(window as BridgeWindow).__VELK_IPC__ = channelBridge(values);
