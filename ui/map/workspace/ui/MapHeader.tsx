// The open map's header: its name (written into MapInfos by the next save), the unsaved mark,
// the properties and search buttons, parallax and music, and the switch between tiles and events.
import { useEffect, useState } from "react";
import { useTranslation } from "react-i18next";
import { Music, Image as ImageIcon, Search, Settings2 } from "lucide-react";
import type { CanvasMode } from "../../canvas/view/viewModel";

export interface MapHeaderProps {
  name: string;
  /** False for a map file that has no MapInfos entry of its own. */
  canRename: boolean;
  onRename: (name: string) => void;
  dirty: boolean;
  onOpenProperties: () => void;
  onSearchInMap?: () => void;
  parallaxName: string | null;
  bgmName: string | null;
  mode: CanvasMode;
  onModeChange: (mode: CanvasMode) => void;
  eventCount: number;
}

export function MapHeader(props: MapHeaderProps) {
  const { t } = useTranslation();
  const [text, setText] = useState(props.name);
  useEffect(() => setText(props.name), [props.name]);

  const modeButton = (mode: CanvasMode, label: string, title: string) => (
    <button
      type="button"
      title={title}
      aria-pressed={props.mode === mode}
      data-testid={`mode-${mode}`}
      onClick={() => props.onModeChange(mode)}
      className={[
        "rounded px-2.5 py-1 text-xs font-semibold",
        props.mode === mode
          ? "bg-white text-slate-900 shadow dark:bg-white/15 dark:text-white"
          : "text-slate-500 hover:text-slate-800 dark:hover:text-slate-200",
      ].join(" ")}
    >
      {label}
    </button>
  );

  return (
    <header
      data-testid="map-header"
      className="flex items-center gap-3 border-b border-slate-200 px-3 py-2 dark:border-white/10"
    >
      <input
        value={text}
        readOnly={!props.canRename}
        aria-label={t("maps.mapNamePlaceholder")}
        placeholder={t("maps.mapNamePlaceholder")}
        spellCheck={false}
        data-testid="map-name"
        onChange={(event) => {
          setText(event.target.value);
          props.onRename(event.target.value);
        }}
        onKeyDown={(event) => {
          if (event.key === "Enter") event.currentTarget.blur();
        }}
        className="w-56 min-w-0 rounded border border-transparent bg-transparent px-1.5 py-1 text-sm font-bold outline-none hover:border-slate-300 focus:border-amber-500 dark:hover:border-white/10"
      />
      {props.dirty && (
        <span data-testid="map-unsaved" className="text-amber-500" aria-hidden>
          *
        </span>
      )}
      <button
        type="button"
        title={t("maps.propertiesTooltip")}
        aria-label={t("maps.propertiesTooltip")}
        onClick={props.onOpenProperties}
        className="rounded p-1 text-slate-500 hover:bg-slate-100 dark:hover:bg-white/10"
        data-testid="map-properties-button"
      >
        <Settings2 className="size-4" />
      </button>
      {props.onSearchInMap && (
        <button
          type="button"
          title={t("maps.searchInMapTooltip")}
          aria-label={t("maps.searchInMapTooltip")}
          onClick={props.onSearchInMap}
          className="rounded p-1 text-slate-500 hover:bg-slate-100 dark:hover:bg-white/10"
        >
          <Search className="size-4" />
        </button>
      )}
      {props.parallaxName && (
        <span className="flex min-w-0 items-center gap-1 truncate text-[11px] text-slate-500">
          <ImageIcon className="size-3.5 shrink-0" />
          {props.parallaxName}
        </span>
      )}
      {props.bgmName && (
        <span className="flex min-w-0 items-center gap-1 truncate text-[11px] text-slate-500">
          <Music className="size-3.5 shrink-0" />
          {props.bgmName}
        </span>
      )}
      <div className="ml-auto flex rounded-md bg-slate-100 p-0.5 dark:bg-white/5">
        {modeButton("tiles", t("maps.tilesetAndPalette"), t("maps.tilesetModeTooltip"))}
        {modeButton("events", t("maps.eventsMode", { count: props.eventCount }), t("maps.eventsModeTooltip"))}
      </div>
    </header>
  );
}
