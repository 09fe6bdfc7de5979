import { memo } from "react";
import { useTranslation } from "react-i18next";
import { CharacterSprite, IconPreview } from "../../foundation/assets";
import type { EngineType } from "../../foundation/model";
import type { RowDetail, RowPicture } from "../model/itemList";

export interface RowView {
  /** Place of the item in the tab's items. */
  index: number;
  id: unknown;
  idLabel: string;
  /** The name to show; null for an empty one. */
  name: string | null;
  binaryName: boolean;
  picture: RowPicture;
  details: RowDetail[];
}

export const ROW_HEIGHT = 44;

interface ItemRowProps {
  row: RowView;
  top: number;
  selected: boolean;
  iconSetBase64: string;
  projectPath: string;
  engineType: EngineType;
  onPick: (index: number) => void;
}

function Picture({
  picture,
  iconSetBase64,
  projectPath,
  engineType,
}: {
  picture: RowPicture;
  iconSetBase64: string;
  projectPath: string;
  engineType: EngineType;
}) {
  switch (picture.kind) {
    case "icon":
      return <IconPreview iconIndex={picture.index} iconSetBase64={iconSetBase64} size="sm" />;
    case "iconFile":
      return <IconPreview iconName={picture.name} projectPath={projectPath} size="sm" />;
    case "sprite":
      return (
        <CharacterSprite
          projectPath={projectPath}
          characterName={picture.name}
          characterIndex={picture.index}
          direction={2}
          pattern={1}
          size={22}
          characterHue={picture.hue}
          engineType={engineType}
        />
      );
    case "none":
      return null;
  }
}

export const ItemRow = memo(function ItemRow({
  row,
  top,
  selected,
  iconSetBase64,
  projectPath,
  engineType,
  onPick,
}: ItemRowProps) {
  const { t } = useTranslation();
  const detailText = (detail: RowDetail) =>
    detail.kind === "price"
      ? `${detail.value} ${t("database.goldUnit")}`
      : detail.kind === "maxhp"
        ? t("database.hpLabel", { val: detail.value })
        : `${detail.value} MP`;
  return (
    <div
      role="option"
      aria-selected={selected}
      data-testid="database-row"
      data-index={row.index}
      onClick={() => onPick(row.index)}
      className={`absolute inset-x-0 flex cursor-pointer items-center gap-2 px-3 text-xs ${
        selected ? "bg-amber-500/15 text-amber-700 dark:text-amber-300" : "hover:bg-slate-100 dark:hover:bg-white/5"
      }`}
      style={{ top, height: ROW_HEIGHT }}
    >
      <div className="flex w-6 shrink-0 justify-center">
        <Picture
          picture={row.picture}
          iconSetBase64={iconSetBase64}
          projectPath={projectPath}
          engineType={engineType}
        />
      </div>
      <div className="flex min-w-0 flex-1 flex-col">
        <div className="flex min-w-0 items-baseline gap-1.5">
          <span className="shrink-0 font-mono text-[10px] text-slate-400">#{row.idLabel}</span>
          <span
            className={`truncate font-medium ${row.binaryName || row.name === null ? "text-slate-400 italic" : ""}`}
          >
            {row.binaryName ? t("database.binaryValue") : (row.name ?? t("database.untitled"))}
          </span>
        </div>
        {row.details.length > 0 && (
          <div className="truncate font-mono text-[10px] text-slate-500">{row.details.map(detailText).join(" · ")}</div>
        )}
      </div>
    </div>
  );
});
