// The toolbar's layer menu: the tile layers the map has and the event layer, each with an eye
// button that shows or hides it without choosing it.

import { useRef, useState, type KeyboardEvent } from "react";
import { useTranslation } from "react-i18next";
import { Eye, EyeOff, Layers } from "lucide-react";
import type { CanvasMode } from "../view/viewModel";

export interface LayerMenuProps {
  mode: CanvasMode;
  currentLayer: number;
  /** How many tile layers the map has (0-3). */
  layerCount: number;
  layerVisible: readonly boolean[];
  eventsShown: boolean;
  onChooseLayer: (layer: number) => void;
  onChooseEvents: () => void;
  onToggleLayer: (layer: number) => void;
  onToggleEvents: () => void;
}

const LAYER_NAMES = ["mapCanvas.layerGroundName", "mapCanvas.layerDecoName", "mapCanvas.layerUpperName"] as const;

const ROW =
  "flex w-full items-center gap-2 rounded px-2 py-1 text-left text-xs hover:bg-slate-200 dark:hover:bg-white/10";
const BADGE = "rounded bg-slate-300 px-1.5 text-[10px] font-bold text-slate-700 dark:bg-slate-600 dark:text-slate-100";

export function LayerMenu(props: LayerMenuProps) {
  const { t } = useTranslation();
  const [open, setOpen] = useState(false);
  const closeTimer = useRef<number | null>(null);
  const show = () => {
    if (closeTimer.current !== null) window.clearTimeout(closeTimer.current);
    closeTimer.current = null;
    setOpen(true);
  };
  const hideSoon = () => {
    closeTimer.current = window.setTimeout(() => setOpen(false), 150);
  };
  const choose = (action: () => void) => () => {
    setOpen(false);
    action();
  };
  const rowKeys = (action: () => void) => (event: KeyboardEvent) => {
    if (event.key === "Enter" || event.key === " ") {
      event.preventDefault();
      choose(action)();
    }
  };
  const badge = props.mode === "events" ? t("mapCanvas.eventLayer") : String(props.currentLayer);
  const eye = (shown: boolean, title: string, onClick: () => void) => (
    <button
      type="button"
      title={title}
      aria-label={title}
      className="ml-auto rounded p-0.5 text-slate-500 hover:text-slate-900 dark:text-slate-400 dark:hover:text-white"
      onClick={(event) => {
        event.stopPropagation();
        onClick();
      }}
    >
      {shown ? <Eye size={14} /> : <EyeOff size={14} />}
    </button>
  );

  return (
    <div className="relative" onMouseEnter={show} onMouseLeave={hideSoon} data-testid="layer-menu">
      <button
        type="button"
        className="flex h-8 items-center gap-1.5 rounded-md px-2 text-xs font-semibold hover:bg-slate-200 dark:hover:bg-white/10"
        aria-expanded={open}
        // Hovering has opened it already: a click opens it, or keeps it open.
        onClick={show}
      >
        <Layers size={16} />
        {t("mapCanvas.layer")}
        <span className={BADGE} data-testid="layer-badge">
          {badge}
        </span>
      </button>
      {open && (
        <div
          role="menu"
          className="absolute left-0 top-full z-20 mt-1 w-56 rounded-md border border-slate-200 bg-white p-1 shadow-lg dark:border-slate-700 dark:bg-slate-800"
        >
          {Array.from({ length: props.layerCount }, (_, layer) => {
            const visible = props.layerVisible[layer] !== false;
            const active = props.mode === "tiles" && props.currentLayer === layer;
            return (
              <div
                key={layer}
                role="menuitemradio"
                aria-checked={active}
                className={`${ROW} ${active ? "font-semibold text-blue-600 dark:text-blue-400" : ""}`}
                tabIndex={0}
                onClick={choose(() => props.onChooseLayer(layer))}
                onKeyDown={rowKeys(() => props.onChooseLayer(layer))}
              >
                <span className={BADGE}>{layer}</span>
                <span>
                  {t("mapCanvas.layerNumber", { layer })} ({t(LAYER_NAMES[layer])})
                </span>
                {eye(visible, t(visible ? "mapCanvas.hideLayerTooltip" : "mapCanvas.showLayerTooltip", { layer }), () =>
                  props.onToggleLayer(layer),
                )}
              </div>
            );
          })}
          <div
            role="menuitemradio"
            aria-checked={props.mode === "events"}
            title={t("mapCanvas.eventLayerTooltip")}
            className={`${ROW} ${props.mode === "events" ? "font-semibold text-blue-600 dark:text-blue-400" : ""}`}
            tabIndex={0}
            onClick={choose(props.onChooseEvents)}
            onKeyDown={rowKeys(props.onChooseEvents)}
          >
            <span className={BADGE}>{t("mapCanvas.eventLayer")}</span>
            <span>{t("mapCanvas.eventLayerName")}</span>
            {eye(
              props.eventsShown,
              t(props.eventsShown ? "mapCanvas.hideEventsTooltip" : "mapCanvas.showEventsTooltip"),
              props.onToggleEvents,
            )}
          </div>
        </div>
      )}
    </div>
  );
}
